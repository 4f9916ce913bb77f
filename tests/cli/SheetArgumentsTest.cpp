// The command line's syntax: every spelling of an option with a value, the
// end of the options, and --help/--version, in both forms of valorix-sheet.
#include <gtest/gtest.h>

#include <sched.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/cli/SheetArguments.h"
#include "app/cli/SheetBatch.h"
#include "app/cli/SheetHelp.h"
#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

namespace {

// Builds the list of words as the parsers take it, starting with the first argument.
QList<QByteArray> Args(std::initializer_list<const char*> words)
{
    QList<QByteArray> list;
    for (const char* w : words)
        list << QByteArray(w);
    return list;
}

// A complete panel, so that a case only has to add the spelling it is about.
const QList<QByteArray> kValues = Args({"--ct", "2,15", "--hdl", "0,45", "--tg", "1,25", "--apob", "0,95"});

// The message of a refused command line, or "" when it is accepted.
template <typename Parse>
QString Refusal(Parse parse)
{
    // Only Exception counts as a refusal; another type thrown would leave this function and fail
    // the test. The message is ANSI text and is turned into a QString for the comparison.
    try {
        parse();
    } catch (const Exception& e) {
        return FromAnsi(e.Message());
    }
    return {};
}

// Expected values after parsing: the surname is in capitals, and an empty text stands for an
// option left out or given empty.
struct Spelling {
    const char* name;
    QList<QByteArray> arguments;
    const char *ct, *surname, *output;
};

TEST(SheetArguments, EverySpellingOfAValueReadsTheSameValue)
{
    // An option written apart takes the next word whatever it begins with, so -reverse becomes the
    // surname and not an option. A long option splits at its first =, hence --nom=a=b gives the
    // value a=b.
    const Spelling cases[] = {
        {"apart", kValues + Args({"--nom", "Dupont", "-o", "f.pdf"}), "2,15", "DUPONT", "f.pdf"},
        {"long with =", Args({"--ct=2,15", "--hdl=0,45", "--tg=1,25", "--apob=0,95", "--nom=Dupont"}), "2,15",
         "DUPONT", ""},
        {"short joined", kValues + Args({"-of.pdf"}), "2,15", "", "f.pdf"},
        // A short option takes everything after its letter, "=" included.
        {"short joined with =", kValues + Args({"-o=f.pdf"}), "2,15", "", "=f.pdf"},
        {"value beginning with -", kValues + Args({"--nom", "-reverse", "-o", "-f.pdf"}), "2,15", "-REVERSE",
         "-f.pdf"},
        {"= inside a long value", kValues + Args({"--nom=a=b"}), "2,15", "A=B", ""},
        {"empty long value", kValues + Args({"--nom="}), "2,15", "", ""},
        {"-- at the end", kValues + Args({"--"}), "2,15", "", ""},
        {"-o joined to --", kValues + Args({"-o--"}), "2,15", "", "--"},
    };
    for (const Spelling& c : cases) {
        SCOPED_TRACE(c.name);
        const TSheetRequest r = ParseSheetArguments(c.arguments, DefaultFormatSettings());
        EXPECT_EQ(r.Texts.CT, c.ct);
        EXPECT_EQ(r.Surname, QString::fromUtf8(c.surname));
        // The file name stays as typed, as bytes, whereas the surname has been put in capitals.
        EXPECT_EQ(r.Output, QByteArray(c.output));
    }
}

TEST(SheetArguments, RefusedSpellings)
{
    // An empty message marks a line that has to be accepted; the others give the beginning of the
    // refusal. Both spellings count as the same option, so --nom=A with --nom B is a duplicate,
    // and a duplicate is reported before a missing value, as the second --ct shows. File names are
    // compared after their . and .. parts are resolved: r/../r/a.hl7 is r/a.hl7.
    const struct {
        QList<QByteArray> arguments;
        const char* message;
    } cases[] = {
        // After "--" nothing is an option, and the sheet takes no operand.
        {kValues + Args({"--", "--help"}), "argument inattendu « --help »."},
        {kValues + Args({"--", "-o", "f.pdf"}), "argument inattendu « -o »."},
        {kValues + Args({"--", "f.pdf"}), "argument inattendu « f.pdf »."},
        {kValues + Args({"--nom=A", "--nom", "B"}), "l'option --nom est donnée deux fois."},
        {kValues + Args({"-of.pdf", "-o", "g.pdf"}), "l'option -o est donnée deux fois."},
        {kValues + Args({"-o="}), ""},  // "=" is a file name
        {kValues + Args({"--ctx=2"}), "option inconnue « --ctx=2 »."},
        // No abbreviations: a later option must not change what one means.
        {kValues + Args({"--res"}), "option inconnue « --res »."},
        {kValues + Args({"--resultats=oui"}), "option inconnue « --resultats=oui »."},
        {kValues + Args({"--help=x"}), "option inconnue « --help=x »."},
        {kValues + Args({"-Vx"}), "option inconnue « -Vx »."},
        {kValues + Args({"--ct"}), "l'option --ct est donnée deux fois."},
        {Args({"--ct=", "--hdl=0,45", "--tg=1,25", "--apob=0,95"}),
         "--ct : «  » n'est pas une valeur acceptée"},
        {kValues + Args({"--nom"}), "l'option --nom demande une valeur."},
        // One file is never written twice, nor over the laboratory file read.
        {kValues + Args({"-o", "f.pdf", "--fhir", "./f.pdf"}),
         "--fhir : « ./f.pdf » est aussi le fichier de -o."},
        {Args({"--import", "a.json", "--fhir", "a.json"}),
         "--fhir : « a.json » est aussi le fichier de --import."},
        {Args({"--import", "r/a.hl7", "-or/../r/a.hl7"}),
         "-o : « r/../r/a.hl7 » est aussi le fichier de --import."},
        {kValues + Args({"-o", "f.pdf", "--fhir", "f.json"}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QString message =
            Refusal([&] { (void)ParseSheetArguments(c.arguments, DefaultFormatSettings()); });
        // The empty case needs its own comparison, since startsWith with an empty text holds for
        // any message.
        if (*c.message == '\0')
            EXPECT_EQ(message, QString());
        else
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
    }
}

TEST(SheetArguments, HelpAndVersionEndTheReadingBeforeTheEndOfOptions)
{
    const auto parse = [](const QList<QByteArray>& a) {
        return ParseSheetArguments(a, DefaultFormatSettings());
    };
    // Reading stops at the option: neither the unknown --bogus behind it nor the lone --ct 99
    // ahead of it causes a refusal.
    for (const char* option : {"--version", "-V"}) {
        const TSheetRequest r = parse(Args({"--ct", "99", option, "--bogus"}));
        EXPECT_TRUE(r.Version);
        EXPECT_FALSE(r.Help);
    }
    EXPECT_TRUE(parse(Args({"--ct=99", "-h"})).Help);
    // A value is not an option.
    EXPECT_EQ(parse(kValues + Args({"--nom", "--version"})).Surname, QStringLiteral("--VERSION"));
    // Words are read from left to right, so an unknown option ahead of --version is refused first.
    EXPECT_EQ(Refusal([&] {
                  (void)parse(Args({"--bogus", "--version"}));
              }),
              QStringLiteral("option inconnue « --bogus »."));
    // Behind -- the word is an operand and no longer asks for the version.
    EXPECT_EQ(Refusal([&] {
                  (void)parse(Args({"--", "--version"}));
              }),
              QStringLiteral("argument inattendu « --version »."));
    // Only the first line is fixed; the text after it may change without touching this test.
    EXPECT_TRUE(SheetVersion().startsWith(QStringLiteral("valorix-sheet (Valorix) 3.0\n")));
}

TEST(SheetArguments, TheBatchReadsTheSameSpellings)
{
    // --lot picks the batch form wherever it stands before --, and only by its full name: --lots
    // does not.
    for (const auto& [arguments, batch] :
         {std::pair{Args({"--lot=a.csv"}), true}, std::pair{Args({"--dossier", "d", "--lot", "a.csv"}), true},
          std::pair{Args({"--", "--lot"}), false}, std::pair{Args({"--lots=a.csv"}), false}})
        EXPECT_EQ(IsSheetBatch(arguments), batch) << arguments.join(' ').toStdString();

    // Joined and separate forms mix freely, -d is a value because it follows =, and a closing --
    // with nothing behind it is accepted.
    const TSheetBatchRequest r = ParseSheetBatchArguments(
        Args({"--lot=a.csv", "--dossier=-d", "--taches=3", "--synthese", "s.csv", "--"}));
    EXPECT_EQ(r.Input, QByteArray("a.csv"));
    EXPECT_EQ(r.Folder, QByteArray("-d"));
    EXPECT_EQ(r.Summary, QByteArray("s.csv"));
    EXPECT_EQ(r.Tasks, 3);
    EXPECT_TRUE(ParseSheetBatchArguments(Args({"--lot", "a.csv", "-V"})).Version);
    EXPECT_FALSE(ParseSheetBatchArguments(Args({"--lot", "a.csv", "-V"})).Help);

    // Options of the single sheet are recognised here but refused with a message of their own, and
    // the joined -of.pdf is still named as -o.
    const struct {
        QList<QByteArray> arguments;
        const char* message;
    } refused[] = {
        {Args({"--lot=a.csv", "--ct=2"}), "l'option --ct ne s'emploie pas avec --lot."},
        {Args({"--lot=a.csv", "-of.pdf"}), "l'option -o ne s'emploie pas avec --lot."},
        {Args({"--lot=a.csv", "--", "b.csv"}), "argument inattendu « b.csv »."},
        {Args({"--lot=a.csv", "--", "--help"}), "argument inattendu « --help »."},
        {Args({"--lot=a.csv", "--lot=b.csv"}), "l'option --lot est donnée deux fois."},
        {Args({"--lot="}), "--lot : le nom du fichier est vide."},
    };
    // The complete message is compared, not just its beginning as for the single sheet.
    for (const auto& c : refused)
        EXPECT_EQ(Refusal([&] { (void)ParseSheetBatchArguments(c.arguments); }),
                  QString::fromUtf8(c.message));
}

}  // namespace

TEST(SheetArguments, TheBatchRunsNoMoreTasksThanTheCoresItMayUse)
{
    // Held to one processor, as taskset holds a process: --taches 8 runs
    // the threads of one task, as --taches 1 and the default do.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    TSheetBatchRequest asked;
    asked.Tasks = 8;
    const int eight = SheetBatchThreads(asked);
    asked.Tasks = 1;
    const int single = SheetBatchThreads(asked);
    asked.Tasks = 0;
    const int byDefault = SheetBatchThreads(asked);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(eight, single);
    EXPECT_EQ(byDefault, single);
    if (CPU_COUNT(&all) > 1) {
        asked.Tasks = 2;
        EXPECT_GT(SheetBatchThreads(asked), single);
    }
}
