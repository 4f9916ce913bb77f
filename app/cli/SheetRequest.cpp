#include "app/cli/SheetRequest.h"

#include <QDate>
#include <QRegularExpression>

#include "app/cli/ValueOptions.h"
#include "app/sheet/AnsiText.h"
#include "app/sheet/SexName.h"
#include "app/sheet/SheetName.h"
#include "app/sheet/SheetText.h"
#include "platform/Cp1252.h"
#include "platform/DateTime.h"

namespace {

// A day/month/year text already checked by CheckedDate, or today's date
// as the settings write it.
QDate DayMonthYear(const QString& text)
{
    if (text.size() != 10)
        return QDate();
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
}

// Nobody is examined before being born: a birth date after the examination
// is a typing error, which the sheet must not carry.
void RefuseBirthAfterExam(const QString& option, const QString& birth, const QString& exam)
{
    const QDate born = DayMonthYear(birth), examined = DayMonthYear(exam);
    if (born.isValid() && examined.isValid() && born > examined)
        throw ETextRefused(
            QStringLiteral("%1 : la date de naissance « %2 » est postérieure à la date de l'examen « %3 ».")
                .arg(option, birth, exam));
}

}  // namespace

QString CheckedDate(const QString& option, const QString& text)
{
    // \A and \z: "$" would let a final newline through.
    static const QRegularExpression pattern(QStringLiteral("\\A(\\d{2})/(\\d{2})/(\\d{4})\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() ||
        !QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        throw ETextRefused(
            QStringLiteral("%1 : « %2 » n'est pas une date JJ/MM/AAAA valide.").arg(option, text));
    return text;
}

TDateTime ExamDay(const TSheetRequest& request)
{
    // Checked JJ/MM/AAAA, or today's date in the short format: the day,
    // the month and the year stand at the same places.
    const QString exam = QString::fromStdString(request.Identity.ExamDate);
    return EncodeDateTime({exam.mid(6, 4).toInt(), exam.mid(3, 2).toInt(), exam.mid(0, 2).toInt()});
}

TSheetFieldText& TSheetFields::Measured(TAnalyte analyte)
{
    switch (analyte) {
    case TAnalyte::CT:
        return CT;
    case TAnalyte::HDL:
        return HDL;
    case TAnalyte::TG:
        return TG;
    case TAnalyte::ApoB:
        break;
    }
    return APOB;
}

const TSheetFieldText& TSheetFields::Measured(TAnalyte analyte) const
{
    return const_cast<TSheetFields&>(*this).Measured(analyte);
}

void CheckSheetFields(const TSheetFields& fields, TSheetRequest& request, const FormatSettings& fs)
{
    const auto measured = [&](const TSheetFieldText& field, TAnalyte analyte) {
        return ToAnsi(MeasuredValueText(field.Name, field.Text, analyte, request.Unit, fs));
    };
    request.Texts.CT = measured(fields.CT, TAnalyte::CT);
    request.Texts.HDL = measured(fields.HDL, TAnalyte::HDL);
    request.Texts.TG = measured(fields.TG, TAnalyte::TG);
    // Without an ApoB the sheet says "non dosée".
    request.Texts.APOB = fields.APOB.Given ? measured(fields.APOB, TAnalyte::ApoB) : std::string();

    PatientIdentity& id = request.Identity;
    // The name fields' texts, in NFC, for the proposed file name and (UTF-8)
    // for the sheet, which refuses what it cannot print, and the FHIR
    // Bundle: a control character (a line break) is a blank in all of them.
    request.Surname = UpperCaseLetters(NfcText(LabNameText(fields.Nom.Text)));
    request.FirstName = NfcText(LabNameText(fields.Prenom.Text));
    CheckSheetText(fields.Nom.Name, request.Surname);
    CheckSheetText(fields.Prenom.Name, request.FirstName);
    id.Surname = request.Surname.toStdString();
    id.FirstName = request.FirstName.toStdString();
    // An empty date field reads as blanks around its separators.
    id.BirthDate = fields.Naissance.Given
                       ? SheetUtf8(CheckedDate(fields.Naissance.Name, fields.Naissance.Text))
                       : std::string("  /  /    ");
    id.ExamDate = fields.Examen.Given ? SheetUtf8(CheckedDate(fields.Examen.Name, fields.Examen.Text))
                                      : cp1252::ToUtf8(DateToStr(Date(), fs));
    if (fields.Naissance.Given)
        RefuseBirthAfterExam(fields.Naissance.Name, fields.Naissance.Text,
                             QString::fromStdString(id.ExamDate));
    if (fields.Sexe.Given) {
        const QString sex = SexCaption(fields.Sexe.Text);
        if (sex.isEmpty())
            throw ETextRefused(
                QStringLiteral("%1 : « %2 » n'est ni « Masculin » ni « Féminin » (M, H, Homme, F, Femme).")
                    .arg(fields.Sexe.Name, fields.Sexe.Text));
        id.Sex = SheetUtf8(sex);
    }
    if (fields.Risque.Given)
        id.Risk = CheckedRisk(fields.Risque.Name, fields.Risque.Text);
}
