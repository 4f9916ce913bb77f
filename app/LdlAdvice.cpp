#include "app/LdlAdvice.h"

#include "app/sheet/AnsiText.h"
#include "app/widgets/Image.h"

namespace {

// The sign's place: in the gap between the field's right edge and the chart
// panel, centred on the field's height.
constexpr int kSignSize = 16;
constexpr int kSignGap = 3;

QString Grams(const std::optional<long>& mgdl, const FormatSettings& fs)
{
    return mgdl ? FromAnsi(GramsText(*mgdl, fs)) + QStringLiteral(" g/l") : QStringLiteral("non calculable");
}

}  // namespace

QString LdlAdviceToolTip(const TLdlEstimates& e, const FormatSettings& fs)
{
    const QString planella = FromAnsi(FormatFloat("0.00", e.Planella, fs)) + QStringLiteral(" g/l");
    QString html = QStringLiteral("<p style='white-space:pre'><b>Cholestérol non-HDL : %1</b></p>")
                       .arg(Grams(e.NonHDL, fs));
    html += QStringLiteral(
                "<table cellspacing='0' cellpadding='3'>"
                "<tr><th colspan='4' align='left'>Cholestérol LDL</th></tr>"
                "<tr><td>Friedewald</td><td>Planella</td><td>Martin/Hopkins</td><td>Sampson</td></tr>"
                "<tr><td><b>%1</b></td><td><b>%2</b></td><td><b>%3</b></td><td><b>%4</b></td></tr>"
                "</table>")
                .arg(Grams(e.Friedewald, fs), planella, Grams(e.Martin, fs), Grams(e.Sampson, fs));
    for (const TLdlAlert& alert : e.Alerts)
        html += QStringLiteral("<p style='white-space:pre'>\u26A0 %1</p>")
                    .arg(FromAnsi(alert.Sentence).toHtmlEscaped());
    return html;
}

bool FriedewaldWarning(const TLdlEstimates& e)
{
    for (const TLdlAlert& alert : e.Alerts)
        if (alert.Code == "friedewald-tg" || alert.Code == "ldl-negatif")
            return true;
    return false;
}

TLdlAdvice::TLdlAdvice(QWidget& window, std::vector<QWidget*> fields, const QWidget& friedewald,
                       const FormatSettings& fs)
    : fields_(std::move(fields)), sign_(new TImage(QStringLiteral(":/images/warning.svg"), &window)), fs_(fs)
{
    const QRect field = friedewald.geometry();
    sign_->setGeometry(field.right() + 1 + kSignGap, field.top() + (field.height() - kSignSize) / 2, kSignSize,
                       kSignSize);
    sign_->setObjectName(QStringLiteral("ImageAlerte"));
    sign_->hide();
}

void TLdlAdvice::Show(const TLdlEstimates& estimates)
{
    const QString tip = LdlAdviceToolTip(estimates, fs_);
    for (QWidget* field : fields_)
        field->setToolTip(tip);
    sign_->setToolTip(tip);
    sign_->setVisible(FriedewaldWarning(estimates));
}

void TLdlAdvice::Clear()
{
    for (QWidget* field : fields_)
        field->setToolTip(QString());
    sign_->setToolTip(QString());
    sign_->hide();
}
