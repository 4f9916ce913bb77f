// Writes the two name banners of the program (resources/images/banner.svg,
// about-banner.svg; scripts/banner-outlines.sh runs it): the name in glossy
// yellow Liberation Sans Bold Italic letters, as outlines. The letters are
// paths, not text, so that drawing a banner needs no font: loading that face
// and outlining its glyphs cost the main window's first frame several
// milliseconds, and more on a machine just started. Not a test.
#include <cstdio>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QTextStream>

namespace {

struct TBanner {
    const char* File;
    int Width, Height;
    double FontPixels;
    double X, Y;  // the name's baseline start; the shadow lies 3 units right and down
};

const TBanner kBanners[] = {
    {"banner.svg", 303, 53, 56, 1, 44},
    {"about-banner.svg", 261, 46, 48, 31, 38},
};

QString Number(double v)
{
    QString s = QString::number(v, 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// The outline of the name at that size and place, as SVG path data.
QString Outline(const TBanner& b, double dx, double dy)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setItalic(true);
    // Outlined at 100 pixels and scaled, as an SVG renderer lays out text.
    font.setPixelSize(100);
    QPainterPath name;
    name.addText(QPointF(0, 0), font, QStringLiteral("Valorix"));
    QTransform place;
    place.translate(b.X + dx, b.Y + dy);
    place.scale(b.FontPixels / 100, b.FontPixels / 100);
    const QPainterPath path = place.map(name);

    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            if (!d.isEmpty())
                d += u'Z';
            d += QStringLiteral("M%1 %2").arg(Number(e.x), Number(e.y));
        } else if (e.type == QPainterPath::LineToElement) {
            d += QStringLiteral("L%1 %2").arg(Number(e.x), Number(e.y));
        } else if (e.type == QPainterPath::CurveToElement) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(Number(e.x), Number(e.y), Number(c2.x), Number(c2.y), Number(end.x), Number(end.y));
            i += 2;
        }
    }
    return d + u'Z';
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: valorix-banner-outlines FOLDER\n", stderr);
        return 2;
    }
    const QRawFont check = QRawFont::fromFont(QFont(QStringLiteral("Liberation Sans")));
    if (!check.familyName().startsWith(QLatin1String("Liberation Sans"))) {
        std::fputs("valorix-banner-outlines: Liberation Sans is not installed (fonts-liberation2)\n", stderr);
        return 1;
    }
    for (const TBanner& b : kBanners) {
        QFile file(QString::fromLocal8Bit(argv[1]) + u'/' + QLatin1String(b.File));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QTextStream out(&file);
        out << QStringLiteral(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 "
                   "%2\">\n")
                   .arg(b.Width)
                   .arg(b.Height)
            << "  <!-- The product name in glossy yellow letters: a light upper half over a\n"
               "       deeper lower half, a dark outline and a soft shadow. The letters are\n"
               "       Liberation Sans Bold Italic outlines (scripts/banner-outlines.sh). -->\n"
               "  <defs>\n"
               "    <linearGradient id=\"gloss\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
               "      <stop offset=\"0\" stop-color=\"#fffbe6\"/>\n"
               "      <stop offset=\"0.47\" stop-color=\"#ffe95c\"/>\n"
               "      <stop offset=\"0.53\" stop-color=\"#ffc400\"/>\n"
               "      <stop offset=\"1\" stop-color=\"#ffdf3a\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n"
            << "  <path fill=\"#3d1c00\" fill-opacity=\"0.45\" d=\"" << Outline(b, 3, 3) << "\"/>\n"
            << "  <path fill=\"url(#gloss)\" stroke=\"#6b3300\" stroke-width=\"1.4\" d=\"" << Outline(b, 0, 0)
            << "\"/>\n"
            << "</svg>\n";
    }
    return 0;
}
