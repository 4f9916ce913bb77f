// Lists the laboratory formats of app/lab/LabFormats.h for the desktop
// files' test (check-mime.sh), one line each:
//   MIME-TYPE <tab> GLOBS <tab> FIXTURE
// FIXTURE is the first file of the folder given (sorted by name) whose
// content the format recognises, or "-" when none does.
#include <cstdio>

#include <QDir>
#include <QFile>

#include "app/lab/LabFormats.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FIXTURE-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    for (const TLabFormat& format : LabFormats()) {
        QString fixture = QStringLiteral("-");
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly) && LabFormatOf(file.read(kLabStartBytes)) == &format) {
                fixture = folder.filePath(name);
                break;
            }
        }
        std::printf("%s\t%s\t%s\n", format.MimeType, format.Globs, QFile::encodeName(fixture).constData());
    }
    return 0;
}
