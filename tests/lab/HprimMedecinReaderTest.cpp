// The HPRIM Médecin reader on files shaped as laboratories write them: the
// 12-line header, the text of the report, the RES lines with their second
// units; and the files it must refuse.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "app/lab/HprimMedecinReader.h"
#include "app/lab/LabFile.h"
#include "app/lab/LabFormats.h"
#include "platform/Cp1252.h"
#include "tests/lab/LabTestSupport.h"

namespace {

using labtest::Fixture;
using labtest::Refusal;
using labtest::Shown;
using labtest::Summary;

// A report of one patient, CR LF, with these RES lines.
QByteArray Report(const QByteArray& results)
{
    return "P1\r\nDURAND\r\nLuc\r\n\r\n\r\n75011 PARIS\r\n01/02/1960\r\n\r\nD1\r\n03/04/2024\r\n"
           "LAB1 LABO\r\nM1 DR X\r\nCompte rendu\r\n****LAB****\r\n" +
           results + "****FIN****\r\n****FINFICHIER****\r\n";
}

TEST(HprimMedecinReader, ReadsTheReportsLaboratoriesWrite)
{
    struct Case {
        const char* file;
        const char* summary;
    };
    const Case cases[] = {
        // CR LF, ISO-8859-1, padded header; every value again in mmol/L on a
        // "(B)" line (TG 1,48 mmol/L is 1,31 g/L beside 1,30 g/L); the
        // serum's aspect, the laboratory's LDL and ratio left out; blank
        // lines and a stray CR after the end.
        {"martin.hpm", "MARTIN|Françoise|14/09/1958||15/03/2024|2,31 0,48 1,30 1,08"},
        // LF alone, Windows-1252; the laboratory's unit is mmol/L, with g/L
        // in fields 11-14; indented labels; blank header lines.
        {"girard.hpr", "GIRARD|Jean Michel|02/11/1966||09/01/2025|2,10 0,51 1,46 0,95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TLabFile file = ReadLabBytes(Fixture(c.file));
        EXPECT_EQ(file.Kind.toStdString(), "HPRIM Médecin");
        ASSERT_EQ(file.Panels.size(), 1);
        EXPECT_EQ(Summary(file.Panels[0]), c.summary);
    }
}

// The header is the file's first 12 lines, blank ones included: a patient
// without a code (a first line of blanks) is read as well as a file that
// begins with blank lines before its header; the line a value was read on
// counts every line.
TEST(HprimMedecinReader, TheHeaderIsFoundWhateverItsFirstLineHolds)
{
    const QByteArray results =
        "RES|CHOLESTEROL TOTAL|CT|N|2.31|g/L|||N|F\r\n"
        "RES|CHOLESTEROL HDL|HDL|N|0.48|g/L|||N|F\r\n"
        "RES|TRIGLYCERIDES|TG|N|1.30|g/L|||N|F\r\n";
    QByteArray blankCode = Report(results);
    blankCode.replace(0, 2, "          ");
    const QByteArray blankLines = "\r\n\r\n" + Report(results);
    for (const QByteArray& bytes : {blankCode, blankLines}) {
        const TLabFile file = ReadLabBytes(bytes);
        ASSERT_EQ(file.Panels.size(), 1);
        EXPECT_EQ(Summary(file.Panels[0]), "DURAND|Luc|01/02/1960||03/04/2024|2,31 0,48 1,30 -");
    }
    const QByteArray bad = "\r\n\r\n" + Report("RES|CHOLESTEROL TOTAL|CT|N|abc|g/L|||N|F\r\n");
    EXPECT_NE(Refusal(bad).find("ligne 17"), std::string::npos) << Refusal(bad);
}

TEST(HprimMedecinReader, EachReportAfterAFinIsAPanel)
{
    const TLabFile file = ReadLabBytes(Fixture("deux-bilans.hpm"));
    ASSERT_EQ(file.Panels.size(), 2);
    EXPECT_EQ(Summary(file.Panels[0]), "BERTHELOT|Anne|03/03/1972||16/03/2024|1,88 0,61 0,92 0,84");
    EXPECT_EQ(Summary(file.Panels[1]), "COLLIN|Marc|30/07/1955||16/03/2024|2,45 - - -");

    // Blank lines between a report's ****FIN**** and the next header: the
    // next report is still its own patient's.
    const QByteArray first =
        Report("RES|CHOLESTEROL TOTAL|CT|N|2.31|g/L|||N|F\r\n").replace("****FINFICHIER****\r\n", "");
    const QByteArray second = QByteArray(Report("RES|TRIGLYCERIDES|TG|N|1.30|g/L|||N|F\r\n"))
                                  .replace("DURAND\r\nLuc", "BLANC\r\nEva");
    const TLabFile spaced = ReadLabBytes(first + "\r\n  \r\n" + second);
    ASSERT_EQ(spaced.Panels.size(), 2);
    EXPECT_EQ(Summary(spaced.Panels[0]), "DURAND|Luc|01/02/1960||03/04/2024|2,31 - - -");
    EXPECT_EQ(Summary(spaced.Panels[1]), "BLANC|Eva|01/02/1960||03/04/2024|- - 1,30 -");
    // Results after a ****FIN**** without a header of their own belong to
    // no known patient: never to the report before.
    EXPECT_EQ(Refusal(first + "Compte rendu\r\n****LAB****\r\nRES|TRIGLYCERIDES|TG|N|1.30|g/L|||N|F\r\n"
                              "****FIN****\r\n****FINFICHIER****\r\n"),
              "ligne 18 : ce compte rendu suit un ****FIN**** sans son en-tête de 12 lignes : on ne sait pas "
              "à quel patient sont ses résultats.");
}

TEST(HprimMedecinReader, ASecondUnitIsTheSameResult)
{
    struct Case {
        const char* name;
        QByteArray results;
        const char* values;  // CT HDL TG ApoB
    };
    const Case cases[] = {
        // The "(B)" line first: the plain line is still the laboratory's.
        {"(B) before",
         "RES|TRIGLYCERIDES (B)|TGB|N|1.48|mmol/L|||N|F\r\nRES|TRIGLYCERIDES|TG|N|1.30|g/L|||N|F\r\n",
         "- - 1,30 -"},
        // Only the second unit given: it is the value.
        {"(B) alone", "RES|TRIGLYCERIDES|TG(B)|N|1.48|mmol/L|||N|F\r\n", "- - 1,31 -"},
        // Fields 5-6 empty: the value of fields 11-12.
        {"fields 11-12", "RES|CHOLESTEROL TOTAL|CT|N||||||F|2.10|g/L||\r\n", "2,10 - - -"},
        // A corrected result replaces the final one.
        {"corrected",
         "RES|CHOLESTEROL TOTAL|CT|N|2.10|g/L|||N|F\r\nRES|CHOLESTEROL TOTAL|CT|N|2.01|g/L|||N|C\r\n",
         "2,01 - - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLabFile file = ReadLabBytes(Report(c.results));
        ASSERT_EQ(file.Panels.size(), 1);
        const TLabPanel& p = file.Panels[0];
        EXPECT_EQ(Shown(p, TAnalyte::CT) + " " + Shown(p, TAnalyte::HDL) + " " + Shown(p, TAnalyte::TG) +
                      " " + Shown(p, TAnalyte::ApoB),
                  c.values);
    }
}

TEST(HprimMedecinReader, RefusesWhatCannotBeRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        {"text only", Fixture("leroux-texte.hpr"),
         "ce fichier HPRIM Médecin ne contient que le compte rendu en texte, sans partie structurée "
         "(****LAB****) : ses résultats ne peuvent pas être lus ; saisissez les valeurs."},
        {"header cut short", "P1\r\nDURAND\r\n****LAB****\r\nRES|CHOLESTEROL TOTAL|CT|N|2.10|g/L\r\n",
         "ligne 1 : ce fichier HPRIM Médecin ne commence pas par son en-tête de 12 lignes (la date de "
         "naissance en ligne 7, la date du fichier en ligne 10, au format JJ/MM/AAAA)."},
        // Two plain lines of one value that differ: a conflict, named with
        // both lines.
        {"two values",
         Report(
             "RES|CHOLESTEROL TOTAL|CT|N|2.10|g/L|||N|F\r\nRES|CHOLESTEROL TOTAL|CT2|N|2.30|g/L|||N|F\r\n"),
         "cholestérol total : deux valeurs différentes dans le même bilan, « 2.10 g/L » (ligne 15) et "
         "« 2.30 g/L » (ligne 16)."},
        {"no lipid result", Report("RES|Glycémie|GLY|N|1.02|g/L|||N|F\r\n"),
         "ce fichier HPRIM Médecin ne contient aucun résultat lipidique utilisable (cholestérol total, "
         "cholestérol HDL, triglycérides, apolipoprotéine B)."},
        {"unknown unit", Report("RES|TRIGLYCERIDES|TG|N|1.30|g/dL|||N|F\r\n"),
         "ligne 15 : triglycérides : l'unité « g/dL » n'est pas reconnue (g/l, mg/dl ou mmol/l)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.bytes), c.message);
    }
}

TEST(HprimMedecinReader, KnowsItsFilesAndNoOthers)
{
    for (const char* name : {"martin.hpm", "girard.hpr", "leroux-texte.hpr", "deux-bilans.hpm"}) {
        EXPECT_TRUE(LooksLikeHprimMedecin(Fixture(name))) << name;
        // Opening a file finds the format by its content.
        ASSERT_NE(LabFormatOf(Fixture(name)), nullptr) << name;
        EXPECT_STREQ(LabFormatOf(Fixture(name))->Id, "hprim_medecin") << name;
    }
    for (const char* name : {"lefevre.hpr", "mueller.hl7", "dupont-bundle.json"})
        EXPECT_FALSE(LooksLikeHprimMedecin(Fixture(name))) << name;
    EXPECT_FALSE(LooksLikeHprimMedecin("nom;prenom;ct;hdl;tg;apob\nA;B;2;0,5;1;1\n"));
}

}  // namespace
