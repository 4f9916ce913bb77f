#include "app/sheet/SheetFonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include "app/sheet/AnsiText.h"
#include "app/sheet/ChartPainter.h"
#include "pdf/PdfFontFace.h"
#include "platform/Exception.h"

namespace {

QString StyleName(TPdfFaceStyle style)
{
    return style == fsBold ? QStringLiteral("gras") : QStringLiteral("normal");
}

// Whether the font Qt gives for `font` draws "A", "a" and "0": each has a
// glyph of its own, an outline (a box that is not empty) and an advance.
// Without any font Qt draws every character as one box, of no family.
enum class TDrawing { Draws, NoFont, Empty };

TDrawing Drawing(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || QFontInfo(font).family().isEmpty())
        return TDrawing::NoFont;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("Aa0"));
    if (glyphs.size() != 3 || glyphs[0] == glyphs[1] || glyphs[1] == glyphs[2] || glyphs[0] == glyphs[2])
        return TDrawing::NoFont;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == 0)
            return TDrawing::NoFont;
        if (i >= advances.size() || advances[i].x() <= 0 || raw.boundingRect(glyphs[i]).isEmpty())
            return TDrawing::Empty;
    }
    return TDrawing::Draws;
}

// The chart's texts are drawn by Qt, in its fonts for "Arial" (Liberation
// Sans, RegisterFontSubstitutes), regular for the axes and bold for the title.
QString ChartFontProblem()
{
    const std::pair<QFont, TPdfFaceStyle> fonts[] = {{ChartAxisFont(), fsRegular},
                                                     {ChartTitleFont(ChartLook()), fsBold}};
    for (const auto& [font, style] : fonts) {
        switch (Drawing(font)) {
        case TDrawing::Draws:
            continue;
        case TDrawing::NoFont:
            return QStringLiteral(
                "aucune police installée ne dessine les textes du graphique (il faut "
                "Liberation Sans, du paquet fonts-liberation2)");
        case TDrawing::Empty: {
            const QString family = QFontInfo(font).family();
            QString file;
            if (family == QStringLiteral("Liberation Sans") && !SansFaceStatus(style).Path.empty())
                file =
                    QStringLiteral(" (fichier %1)").arg(QString::fromStdString(SansFaceStatus(style).Path));
            return QStringLiteral(
                       "la police %1 %2%3 ne dessine pas les lettres du graphique : son fichier est "
                       "endommagé")
                .arg(family, StyleName(style), file);
        }
        }
    }
    return {};
}

// The faces the sheet embeds: its labels are regular or bold.
QString EmbeddedFontProblem()
{
    for (const TPdfFaceStyle style : {fsRegular, fsBold}) {
        const TPdfFaceStatus status = SansFaceStatus(style);
        if (status.Problem == fpNotFound)
            return QStringLiteral(
                       "la police Liberation Sans (%1), que la fiche inclut, est introuvable (paquet "
                       "fonts-liberation2)")
                .arg(StyleName(style));
        if (status.Problem == fpUnreadable)
            return QStringLiteral(
                       "le fichier de police %1 (Liberation Sans, %2) est illisible ou endommagé : "
                       "ses lettres s'imprimeraient vides")
                .arg(QString::fromStdString(status.Path), StyleName(style));
    }
    return {};
}

}  // namespace

QString SheetFontProblem(bool embedded)
{
    // Qt draws the chart's texts only once the application object is made;
    // a program without one draws none (a sheet without its chart).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        static const QString chart = ChartFontProblem();
        if (!chart.isEmpty())
            return chart;
    }
    if (!embedded)
        return {};
    static const QString faces = EmbeddedFontProblem();
    return faces;
}

void CheckSheetFonts(bool embedded)
{
    const QString problem = SheetFontProblem(embedded);
    if (!problem.isEmpty())
        throw EInvalidOperation(ToAnsi(problem + QStringLiteral(" ; la fiche n'est pas écrite.")));
}
