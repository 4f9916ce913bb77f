#pragma once
// valorix-sheet: the PDF result sheet from the command line, written by the
// same code as the main window's "Exporter" command (template, chart
// drawing, JPEG picture, report engine).

#include <string>
#include <string_view>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/lab/LabResult.h"
#include "app/sheet/ResultSheet.h"
#include "app/sheet/SheetChartKind.h"
#include "assessment/LipidPanel.h"
#include "assessment/PanelResult.h"
#include "assessment/Units.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

class QIODevice;
class QTextStream;

// Exit statuses.
inline constexpr int kSheetOk = 0;
inline constexpr int kSheetWriteFailed = 1;
inline constexpr int kSheetUsage = 2;

// What the command line asks for, checked.
struct TSheetRequest {
    bool Help = false;
    bool Version = false;               // --version, -V
    bool Results = false;               // --resultats
    bool Archival = false;              // --pdfa: the sheet as PDF/A-2a and PDF/UA-1
    PatientIdentity Identity;           // UTF-8 in NFC, as the fields would show it
    QString Surname, FirstName;         // the same names as typed (surname in capitals), for the file name
    LipidFieldTexts Texts;              // the four measured texts with a decimal comma, in g/l
    TUnit Unit = TUnit::GramsPerLitre;  // --unite: the unit the values were given in
    QByteArray Output;                  // -o byte for byte as given (a file name need not be
                                        // UTF-8), empty for the proposed name
    TSheetChart Chart = TSheetChart::Picture;  // --graphique
    QByteArray Fhir;                           // --fhir: the FHIR Bundle's path as given, empty for none
    // The patient's identifiers in the laboratory file of --import or --lot,
    // and what the panel is ("lot.csv, ligne 3"): the FHIR Bundle's.
    QList<TLabIdentifier> Identifiers;
    QString Source;
};

// The panel of one sheet as given, option by option or column by column:
// each text with the name the messages give it ("--ct"), and whether the
// optional ones were given at all.
struct TSheetFieldText {
    QString Name;
    QString Text;
    bool Given = false;
};
struct TSheetFields {
    TSheetFieldText CT, HDL, TG, APOB, Nom, Prenom, Naissance, Sexe, Examen, Risque;
    // The field of a measured value.
    TSheetFieldText& Measured(TAnalyte analyte);
    const TSheetFieldText& Measured(TAnalyte analyte) const;
};

// Checks the fields as the command line's options are checked (CT, HDL and
// TG always, in request.Unit, the others when given: an ApoB not given is
// one not measured, an empty text) and fills the
// request's identity, names and texts. The first refused field throws
// EConvertError, its French message beginning with the field's name.
void CheckSheetFields(const TSheetFields& fields, TSheetRequest& request, const FormatSettings& fs);

// --import: the same from the one panel of the laboratory file at `path`
// (file-system bytes), or its panel of number `number` (--panneau, from 1;
// 0 when not given), the given fields filling what it lacks or replacing
// it; written in app/cli/SheetImport.cpp.
void ImportLabPanel(const QByteArray& path, int number, const TSheetFields& fields, TSheetRequest& request,
                    const FormatSettings& fs);

// --fhir: the request's results as a FHIR R4 Bundle (UTF-8 JSON), calculated
// from its texts, issued at `at`; written in app/cli/SheetFhir.cpp.
QByteArray SheetFhirBundle(const TSheetRequest& request, const FormatSettings& fs,
                           const TWritingTime& at = WritingTime());
// The moment a Bundle of SheetFhirBundle says it was issued at; false when
// it is no such Bundle.
bool FhirBundleWritingTime(std::string_view bundle, TWritingTime& at);

// An option of the command line that takes a value: its bytes as given (a
// path is the file system's), the same decoded from the locale.
struct TOptionValue {
    explicit TOptionValue(const char* option) : Option(option) {}
    const char* Option;
    QByteArray Bytes;
    QString Text;
    bool Given = false;
};

// When `arguments[i]` names one of `options`, reads its value in any of the
// GNU spellings: the next argument ("--ct 2,15", "-o FILE"), after "=" for a
// long option ("--ct=2,15", "--nom=" for an empty one), or right after a
// short one ("-oFILE"). Moves `i` onto the last argument read and returns
// true; a repeated option or a missing value is refused. Returns false for
// any other argument.
bool ReadOptionValue(const QList<QByteArray>& arguments, qsizetype& i, const QList<TOptionValue*>& options);

// The option an argument spells, without its value: "--ct" for "--ct=2,15",
// "-o" for "-ofiche.pdf"; the argument itself when it is no option.
QString OptionName(const QByteArray& arg);

// "--" ends the options: every argument after it is an operand, even one
// that begins with "-". Neither form of valorix-sheet takes operands, so
// the first one is refused (as an unexpected argument, never as an
// unknown option); nothing after "--" is refused when it is the last.
bool EndsOptions(const QByteArray& arg);
void RefuseOperands(const QList<QByteArray>& arguments, qsizetype end);

// Refuses an argument that the command does not know (an unknown option, or
// a word where none is expected).
[[noreturn]] void RefuseArgument(const QString& arg);

// Reads the arguments as the program got them (without the program name):
// texts are decoded from the locale, the -o path stays as bytes. A refused
// command line throws EConvertError with a French message.
TSheetRequest ParseSheetArguments(const QList<QByteArray>& arguments, const FormatSettings& fs);

// A date JJ/MM/AAAA that is a real calendar date, else EConvertError
// naming the option.
QString CheckedDate(const QString& option, const QString& text);

// The French help of the single sheet, exit statuses of both forms included;
// valorix-sheet prints the batch form's help (SheetBatchHelp) after it.
QString SheetHelp();

// What --version prints: the program, its package and version, the
// copyright.
QString SheetVersion();

// Prints a refused command line's message and the hint to --help on
// `err`; returns kSheetUsage.
int ReportUsageError(QTextStream& err, const QString& message);

// Makes sheets one after another in one thread, keeping what is the same
// for all of them: the page template with its side banner (read and checked
// once). Each sheet is made as a new template would make it, every date of
// its document the one moment it is begun at, so it is the same file byte
// for byte.
// Needs a Qt GUI application object; one writer per thread.
class TSheetWriter {
public:
    TSheetWriter() = default;
    TSheetWriter(const TSheetWriter&) = delete;
    TSheetWriter& operator=(const TSheetWriter&) = delete;

    // Calculates the panel and prints its sheet into `bytes` (the PDF file;
    // `path` names it in a message); returns the panel's record, which
    // --resultats and the batch summary write through the table of output
    // rows. `at`, when given, is the moment the sheet is written at instead
    // of now (see WritingTime). A failure throws the platform's exception
    // with its French message.
    TPanelResult Compose(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs,
                         std::string& bytes, const TWritingTime* at = nullptr);

private:
    TResultSheet sheet_;
};

// Saves the bytes of a sheet that Compose made as the file `path`, safely
// (see TResultSheet::Save); any thread may.
void SaveSheet(const QByteArray& path, std::string_view bytes);

// Calculates the panel and writes its sheet to `path` (file-system bytes);
// returns the panel's record. A failure
// throws the platform's exception with its French message. Needs a Qt GUI
// application object; safe to run in several threads at once.
TPanelResult WriteSheet(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs);

// Calculates, writes the sheet, prints the path of the file (its bytes) and
// with --resultats the results (UTF-8) on `out`, a failure's message on
// `err`. A path that cannot be printed fails like the file. Needs a Qt GUI
// application object; returns the exit status.
int RunSheetRequest(const TSheetRequest& request, QIODevice& out, QTextStream& err,
                    const FormatSettings& fs = DefaultFormatSettings());
