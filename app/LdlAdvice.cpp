#include "app/LdlAdvice.h"

#include <QStringList>

#include "app/sheet/AnsiText.h"
#include "app/widgets/WarningSign.h"
#include "assessment/ResultTable.h"

namespace {

// The sign's place: in the gap between the field's right edge and the chart
// panel, centred on the field's height.
constexpr int kSignSize = 20;
constexpr int kSignGap = 2;

QString ValueText(const TResultRow& row, const TPanelResult& result, const FormatSettings& fs)
{
    return FromAnsi(ResultValueText(row, result, fs));
}

}  // namespace

QString LdlAdviceToolTip(const TPanelResult& result, const FormatSettings& fs)
{
    QString html, methods, values;
    int columns = 0;
    for (const TResultRow& row : ResultRows()) {
        if (row.Shown & rsHeadline)
            html += QStringLiteral("<p style='white-space:pre'><b>%1 : %2</b></p>")
                        .arg(QString::fromUtf8(row.Label), ValueText(row, result, fs));
        if (row.Shown & rsLdlTable) {
            methods += QStringLiteral("<td>%1</td>").arg(QString::fromUtf8(row.Method));
            values += QStringLiteral("<td><b>%1</b></td>").arg(ValueText(row, result, fs));
            ++columns;
        }
    }
    html += QStringLiteral(
                "<table cellspacing='0' cellpadding='3'>"
                "<tr><th colspan='%1' align='left'>%2</th></tr><tr>%3</tr><tr>%4</tr></table>")
                .arg(QString::number(columns), QString::fromStdString(LabelWithoutMethod(ResultRow("LDL"))),
                     methods, values);
    for (const TAlertRow* alert : result.Alerts)
        html += QStringLiteral("<p style='white-space:pre'>\u26A0 %1</p>")
                    .arg(FromAnsi(AlertSentence(*alert)).toHtmlEscaped());
    if (const std::string note = BarNote(result); !note.empty())
        html += QStringLiteral("<p style='white-space:pre'>%1</p>").arg(FromAnsi(note).toHtmlEscaped());
    // The goal of the risk category chosen, in bold where the LDL stands.
    if (result.Goal) {
        const std::vector<std::string> lines = GoalLines(*result.Goal);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const QString text = FromAnsi(lines[i]).toHtmlEscaped();
            html += QStringLiteral("<p style='white-space:pre'>%1</p>")
                        .arg(i == 1 ? QStringLiteral("<b>%1</b>").arg(text) : text);
        }
    }
    return html;
}

QString LdlAdviceText(const TPanelResult& result, const FormatSettings& fs)
{
    QStringList sentences, estimates;
    for (const TResultRow& row : ResultRows()) {
        if (row.Shown & rsHeadline)
            sentences
                << QStringLiteral("%1 : %2.").arg(QString::fromUtf8(row.Label), ValueText(row, result, fs));
        if (row.Shown & rsLdlTable)
            estimates << QStringLiteral("%1 %2").arg(QString::fromUtf8(row.Method),
                                                     ValueText(row, result, fs));
    }
    sentences << QStringLiteral("%1 : %2.")
                     .arg(QString::fromStdString(LabelWithoutMethod(ResultRow("LDL"))),
                          estimates.join(QStringLiteral(", ")));
    for (const TAlertRow* alert : result.Alerts)
        sentences << FromAnsi(AlertSentence(*alert));
    if (const std::string note = BarNote(result); !note.empty())
        sentences << FromAnsi(note);
    return sentences.join(u' ');
}

bool FriedewaldWarning(const TPanelResult& result)
{
    return result.FriedewaldDoubtful();
}

TLdlAdvice::TLdlAdvice(QWidget& window, std::vector<QWidget*> fields, const QWidget& friedewald,
                       const FormatSettings& fs)
    : fields_(std::move(fields)), sign_(new TWarningSign(&window)), fs_(fs)
{
    // right() is the last pixel inside the field, hence the + 1: a field at x 208, 106 wide, ends
    // at 313, so the sign starts at 316 and ends at 335, just before the chart panel at 336.
    const QRect field = friedewald.geometry();
    sign_->setGeometry(field.right() + 1 + kSignGap, field.top() + (field.height() - kSignSize) / 2,
                       kSignSize, kSignSize);
    sign_->setObjectName(QStringLiteral("ImageAlerte"));
    sign_->hide();
}

void TLdlAdvice::Show(const TPanelResult& result)
{
    const QString tip = LdlAdviceToolTip(result, fs_);
    const QString text = LdlAdviceText(result, fs_);
    for (QWidget* field : fields_) {
        field->setToolTip(tip);
        field->setAccessibleDescription(text);
    }
    sign_->setToolTip(tip);
    sign_->setAccessibleDescription(text);
    sign_->setVisible(FriedewaldWarning(result));
}

void TLdlAdvice::Clear()
{
    for (QWidget* field : fields_) {
        field->setToolTip(QString());
        field->setAccessibleDescription(QString());
    }
    sign_->setToolTip(QString());
    sign_->setAccessibleDescription(QString());
    sign_->hide();
}
