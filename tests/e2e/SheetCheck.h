#pragma once
// Shared by the end-to-end tests of the result sheet: running tools, temporary
// folders (also tiny file systems of their own when the tests run as root),
// and the check of a written sheet by real PDF readers.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/JpegImage.h"
#include "tests/support/Golden.h"

// Fails the test unless `actual` (text or bytes) is what the expected file
// `relative` (from the source tree) holds; VALORIX_UPDATE_GOLDEN=1 writes
// the file from `actual` instead.
#define VERIFY_EXPECTED_FILE(relative, actual)                                                        \
    do {                                                                                              \
        const QByteArray bytes_ = sheettest::BytesOf(actual);                                         \
        const std::string difference_ = testsupport::GoldenDifference(                                \
            relative, std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()))); \
        QVERIFY2(difference_.empty(), difference_.c_str());                                           \
    } while (false)

namespace sheettest {

inline QByteArray BytesOf(const QByteArray& bytes)
{
    return bytes;
}
inline QByteArray BytesOf(const QString& text)
{
    return text.toUtf8();
}

inline QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The environment without any display: what valorix-sheet must do without one.
inline QProcessEnvironment Headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return env;
}

// SOURCE_DATE_EPOCH's moment for files compared byte for byte: 2023-11-14
// 22:13:20 UTC. The program's own dates (CreationDate, the metadata's, the
// Bundle's) then say it, whenever they are written.
inline constexpr const char* kSourceDateEpoch = "1700000000";

// The environment without any display, the moment of writing fixed.
inline QProcessEnvironment Reproducible()
{
    QProcessEnvironment env = Headless();
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QLatin1String(kSourceDateEpoch));
    return env;
}

// Today as the proposed file names write it.
inline QString TodayInName()
{
    return QString::fromStdString(DateToStr(Date(), DefaultFormatSettings())).replace(u'/', u' ');
}

struct ToolResult {
    int Status = -1;
    QString Out;
    QString Err;
};

inline ToolResult Run(const QString& program, const QStringList& arguments, const QString& folder = QString(),
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // An empty standard input: a program that reads it never waits.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolResult r;
    if (!process.waitForFinished(60000))
        return r;
    r.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.Out = QString::fromUtf8(process.readAllStandardOutput());
    r.Err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

struct RawResult {
    int Status = -1;  // the exit status, or 128 + the signal that ended the program
    QByteArray Out;
    QByteArray Err;
};

// Starts a program with argument bytes as they are, none of them decoded or
// encoded on the way, in `folder` and with `env`, its standard output and
// error going to `out` (closed when negative) and `err`. Returns its process id.
inline pid_t SpawnRaw(const QByteArray& program, const QList<QByteArray>& arguments, const QByteArray& folder,
                      const QProcessEnvironment& env, int out, int err)
{
    // Everything the child needs is made before it exists.
    std::vector<QByteArray> keep{program};
    for (const QByteArray& a : arguments)
        keep.push_back(a);
    const std::size_t argCount = keep.size();
    for (const QString& e : env.toStringList())
        keep.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (std::size_t i = 0; i < keep.size(); ++i)
        (i < argCount ? argv : envp).push_back(keep[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.constData()) != 0)
            ::_exit(126);
        if (out >= 0)
            ::dup2(out, 1);
        else
            ::close(1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return child;
}

// The exit status of a wait, or 128 + the signal that ended the program.
inline int StatusOf(int wait)
{
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
}

// Runs a program as SpawnRaw starts it and waits for it. Its standard
// output goes to `stdoutFd` when given (the caller keeps and closes it; -2:
// closed), else it is collected.
inline RawResult RunRaw(const QByteArray& program, const QList<QByteArray>& arguments,
                        const QByteArray& folder, const QProcessEnvironment& env, int stdoutFd = -1)
{
    RawResult r;
    char outName[] = "/tmp/valorix-out-XXXXXX";
    char errName[] = "/tmp/valorix-err-XXXXXX";
    const int outFile = ::mkstemp(outName);
    const int errFile = ::mkstemp(errName);
    const pid_t child =
        SpawnRaw(program, arguments, folder, env, stdoutFd == -1 ? outFile : stdoutFd, errFile);
    int status = 0;
    ::waitpid(child, &status, 0);
    r.Status = StatusOf(status);
    auto slurp = [](int fd) {
        QByteArray bytes;
        char buffer[4096];
        ::lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        ::close(fd);
        return bytes;
    };
    r.Out = slurp(outFile);
    r.Err = slurp(errFile);
    ::unlink(outName);
    ::unlink(errName);
    return r;
}

// The names in a folder as the file system holds them, bytes, sorted.
inline QList<QByteArray> RawEntries(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads CSV back, as a laboratory system would: rows of cells.
inline QList<QStringList> ParseCsv(QByteArray bytes, char separator)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QStringList> rows;
    QStringList row;
    QByteArray cell;
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"')
                cell += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row << QString::fromUtf8(cell), cell.clear();
        } else if (c == '\n') {
            if (cell.endsWith('\r'))
                cell.chop(1);
            row << QString::fromUtf8(cell), cell.clear();
            rows << row, row.clear();
        } else {
            cell += c;
        }
    }
    return rows;
}

// The names in a folder, hidden ones included, sorted.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A tmpfs of its own, mounted on a new folder; only for root, and only
// where the system lets us mount. Unmounted when it goes.
class TTinyFileSystem {
public:
    explicit TTinyFileSystem(const QString& folder, int kilobytes) : folder_(folder)
    {
        if (::geteuid() != 0 || !QDir().mkpath(folder))
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TTinyFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    TTinyFileSystem(const TTinyFileSystem&) = delete;
    TTinyFileSystem& operator=(const TTinyFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    bool MakeReadOnly()
    {
        return mounted_ && ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

// Object `number` of a written file: from "N 0 obj" to its "endobj".
inline QByteArray PdfObject(const QByteArray& pdf, int number)
{
    const QByteArray head = "\r\n" + QByteArray::number(number) + " 0 obj\r\n";
    const qsizetype start = pdf.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", start);
    return pdf.mid(start + head.size(), end < 0 ? -1 : end - start - head.size());
}

// The bytes of an object's stream, its length taken from its dictionary.
inline QByteArray StreamOf(const QByteArray& object)
{
    const qsizetype begin = object.indexOf("stream\r\n");
    if (begin < 0)
        return {};
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)\\s"));
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(object.left(begin)));
    if (!m.hasMatch())
        return object.mid(begin + 8, object.lastIndexOf("endstream") - begin - 8);
    return object.mid(begin + 8, m.captured(1).toLongLong());
}

// Lines of a tool's output that match a pattern.
inline QStringList Matching(const QString& output, const QString& pattern)
{
    const QRegularExpression re(pattern);
    QStringList lines;
    for (const QString& line : output.split(u'\n'))
        if (re.match(line).hasMatch())
            lines << line;
    return lines;
}

// The right edge of the first word `word` that pdftotext finds at a baseline
// between yMin and yMax (top-down page coordinates), or -1.
inline double WordRightEdge(const QString& pdf, const QString& word, double yMin, double yMax)
{
    const ToolResult r = Run(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(r.Out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double top = m.captured(2).toDouble();
        if (m.captured(5) == word && top >= yMin && top <= yMax)
            return m.captured(3).toDouble();
    }
    return -1;
}

// Every caption of the template that does not change.
inline QStringList FixedCaptions()
{
    return {QStringLiteral("Evaluer le LDL cholestérol"),
            QStringLiteral("Nom"),
            QStringLiteral("Prénom"),
            QStringLiteral("Date de naissance"),
            QStringLiteral("Date de l' examen"),
            QStringLiteral("Sexe"),
            QStringLiteral("Cholestérol total"),
            QStringLiteral("Cholestérol HDL"),
            QStringLiteral("Triglycérides"),
            QStringLiteral("Apolipoprotéines B"),
            QStringLiteral("Cholestérol VLDL"),
            QStringLiteral("Cholestérol LDL Friedewald"),
            QStringLiteral("Cholestérol LDL Planella"),
            QStringLiteral("g/l"),
            QStringLiteral("Remarques"),
            QStringLiteral("Conçu et réalisé par le Docteur Camille Exemple"),
            QStringLiteral("Version 3.0 - © Camille Exemple, tous droits réservés")};
}

// The whole check of a written sheet. `values` are the twelve field texts
// as they must show (blanks of an empty date included), `ct` the CT text.
inline void CheckSheet(const QString& pdf, const QStringList& values, const QString& ct)
{
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));

    const ToolResult check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QCOMPARE(check.Status, 0);
    QVERIFY2(check.Out.contains(QStringLiteral("No syntax or stream encoding errors found")),
             qPrintable(check.Out));
    QVERIFY2(!check.Out.contains(QStringLiteral("WARNING")) && check.Err.isEmpty(),
             qPrintable(check.Out + check.Err));

    const ToolResult info = Run(QStringLiteral("pdfinfo"), {pdf});
    QCOMPARE(info.Status, 0);
    QCOMPARE(Matching(info.Out, QStringLiteral("^Pages:\\s+1$")).size(), 1);
    QCOMPARE(Matching(info.Out, QStringLiteral("^Page size:\\s+794 x 1129 pts$")).size(), 1);
    QCOMPARE(Matching(info.Out, QStringLiteral("^PDF version:\\s+1\\.2$")).size(), 1);
    QCOMPARE(Matching(info.Out, QStringLiteral("^Producer:\\s+Valorix PDF writer 0\\.9$")).size(), 1);
    for (const char* empty : {"Title", "Subject", "Keywords", "Author", "Creator"})
        QCOMPARE(Matching(info.Out, QStringLiteral("^%1:\\s*$").arg(QLatin1String(empty))).size(), 1);

    const ToolResult fonts = Run(QStringLiteral("pdffonts"), {pdf});
    QCOMPARE(fonts.Status, 0);
    const QStringList fontRows = Matching(fonts.Out, QStringLiteral("^Helvetica"));
    QCOMPARE(fontRows.size(), 2);
    QCOMPARE(
        Matching(fonts.Out, QStringLiteral("^Helvetica\\s+Type 1\\s+WinAnsi\\s+no\\s+no\\s+no\\s+6\\s+0$"))
            .size(),
        1);
    QCOMPARE(Matching(fonts.Out,
                      QStringLiteral("^Helvetica-Bold\\s+Type 1\\s+WinAnsi\\s+no\\s+no\\s+no\\s+7\\s+0$"))
                 .size(),
             1);

    const ToolResult images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QCOMPARE(images.Status, 0);
    QCOMPARE(Matching(images.Out, QStringLiteral("^\\s+1\\s+\\d+\\s+image")).size(), 2);
    QCOMPARE(Matching(images.Out,
                      QStringLiteral(
                          "^\\s+1\\s+0\\s+image\\s+457\\s+337\\s+rgb\\s+3\\s+8\\s+jpeg\\s+no\\s+8\\s+0"))
                 .size(),
             1);
    QCOMPARE(Matching(images.Out,
                      QStringLiteral(
                          "^\\s+1\\s+1\\s+image\\s+140\\s+1044\\s+rgb\\s+3\\s+8\\s+jpeg\\s+no\\s+9\\s+0"))
                 .size(),
             1);

    const ToolResult text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QCOMPARE(text.Status, 0);
    for (const QString& caption : FixedCaptions())
        QVERIFY2(text.Out.contains(caption), qPrintable(caption + QStringLiteral(" in\n") + text.Out));
    for (const QString& value : values) {
        const QString shown = value.trimmed();
        if (!shown.isEmpty())
            QVERIFY2(text.Out.contains(shown), qPrintable(shown + QStringLiteral(" in\n") + text.Out));
    }
    // The stored "Norm " placeholders were all replaced.
    QVERIFY(!text.Out.contains(QStringLiteral("Norm")));

    // Objects in the order the writer makes them.
    const QByteArray bytes = ReadAll(pdf);
    QVERIFY(PdfObject(bytes, 1).contains("/Type /Catalog"));
    QVERIFY(PdfObject(bytes, 2).contains("/Producer (Valorix PDF writer 0.9)"));
    QVERIFY(PdfObject(bytes, 3).contains("/Type /Pages"));
    QVERIFY(PdfObject(bytes, 4).contains("/Type /Page\r\n"));
    QVERIFY(PdfObject(bytes, 4).contains("/MediaBox [0 0 794 1129 ]") ||
            PdfObject(bytes, 4).contains("/MediaBox [0 0 794 1129]"));
    QVERIFY(PdfObject(bytes, 6).contains("/BaseFont /Helvetica\r\n"));
    QVERIFY(PdfObject(bytes, 7).contains("/BaseFont /Helvetica-Bold\r\n"));
    QVERIFY(PdfObject(bytes, 8).contains("/Name /PRJpegImage1"));
    QVERIFY(PdfObject(bytes, 9).contains("/Name /PRJpegImage3"));

    // Placements: chart fitted to 446 x 329, banner at its natural size
    // under the item's clip.
    const QByteArray content = StreamOf(PdfObject(bytes, 5));
    QVERIFY(content.contains("BT"));
    QVERIFY(content.contains("q\n446 0 0 329 243 519 cm\n/PRJpegImage1 Do\nQ\n"));
    QVERIFY(content.contains("q\n33 22 142 1074 re\nW\nn\n140 0 0 1044 33 52 cm\n/PRJpegImage3 Do\nQ\n"));
    // The CT value (baseline 1129 - 625 - 13.6) ends at 33 + 584 + 65.
    const double right = WordRightEdge(pdf, ct, 600, 630);
    QVERIFY2(std::abs(right - 682) < 0.5, qPrintable(QString::number(right)));

    // The banner reaches the file byte for byte; the chart picture decodes.
    const QByteArray banner = ReadAll(QStringLiteral(VALORIX_SOURCE_DIR "/resources/sheet-banner.jpg"));
    QVERIFY(!banner.isEmpty());
    QCOMPARE(StreamOf(PdfObject(bytes, 9)), banner);
    const QByteArray chart = StreamOf(PdfObject(bytes, 8));
    TJPEGImage picture;
    picture.LoadFromBytes(reinterpret_cast<const std::uint8_t*>(chart.constData()),
                          static_cast<std::size_t>(chart.size()));
    QCOMPARE(picture.Width(), 457);
    QCOMPARE(picture.Height(), 337);
}

// The file as qpdf's JSON sees it: "obj:N 0 R" and "trailer" entries.
inline QJsonObject Objects(const QString& pdf)
{
    const ToolResult r =
        Run(QStringLiteral("qpdf"),
            {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
             QStringLiteral("--json-stream-data=inline"), QStringLiteral("--decode-level=none"), pdf});
    return QJsonDocument::fromJson(r.Out.toUtf8()).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
}

inline QJsonObject Value(const QJsonObject& objects, const QString& reference)
{
    return objects[QStringLiteral("obj:") + reference].toObject()[QStringLiteral("value")].toObject();
}

inline QJsonObject Stream(const QJsonObject& objects, const QString& reference)
{
    return objects[QStringLiteral("obj:") + reference].toObject()[QStringLiteral("stream")].toObject();
}

inline QByteArray StreamBytes(const QJsonObject& stream)
{
    return QByteArray::fromBase64(stream[QStringLiteral("data")].toString().toLatin1());
}

// The text between the first `open` and the `close` after it.
inline QString Between(const QString& text, const QString& open, const QString& close)
{
    const qsizetype from = text.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    return text.mid(start, text.indexOf(close, start) - start);
}

}  // namespace sheettest
