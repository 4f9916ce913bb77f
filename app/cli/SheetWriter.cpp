#include "app/cli/SheetWriter.h"

#include <QImage>

#include "assessment/Calculation.h"

TPanelResult TSheetWriter::Compose(const TSheetRequest& request, const QByteArray& path,
                                   const FormatSettings& fs, std::string& bytes, const TWritingTime* at)
{
    // One moment for the whole document: its creation, as a new template
    // would take it, and its modification when it is written.
    const TWritingTimeScope moment(at ? *at : WritingTime());
    sheet_.PReport1->SetCreationDate(Now());
    LipidFieldTexts texts = request.Texts;
    LipidPanel panel;
    ResultChart chart1;
    TPanelResult result = Calculate(texts, panel, chart1, fs, request.Identity.Risk);
    sheet_.SetArchival(request.Archival);

    ResultChart chart2;
    QImage imageCopy;
    FillSheet(sheet_, chart1, chart2, imageCopy, request.Identity, texts, fs, request.Chart);
    bytes = sheet_.Compose(path.toStdString());
    return result;
}

void SaveSheet(const QByteArray& path, std::string_view bytes)
{
    TResultSheet::Save(path.toStdString(), bytes);
}

TPanelResult WriteSheet(const TSheetRequest& request, const QByteArray& path, const FormatSettings& fs)
{
    TSheetWriter writer;
    std::string bytes;
    TPanelResult result = writer.Compose(request, path, fs, bytes);
    SaveSheet(path, bytes);
    return result;
}
