#include "app/PrintSpooler.h"

#include <memory>
#include <string>

#include <QFile>
#include <QPrinterInfo>

#include <cups/cups.h>

#include "app/sheet/AnsiText.h"
#include "platform/Exception.h"

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

struct OptionList {
    int count = 0;
    cups_option_t* options = nullptr;
    OptionList() = default;
    OptionList(const OptionList&) = delete;
    OptionList& operator=(const OptionList&) = delete;
    ~OptionList() { cupsFreeOptions(count, options); }
    void Add(const char* name, const std::string& value)
    {
        count = cupsAddOption(name, value.c_str(), count, &options);
    }
};

[[noreturn]] void Refused(const QString& reason)
{
    throw Exception(ToAnsi(QStringLiteral("L'impression a échoué : %1").arg(reason)));
}

QString CupsReason()
{
    const char* reason = cupsLastErrorString();
    return reason && *reason ? QString::fromUtf8(reason) : QStringLiteral("erreur inconnue");
}

}  // namespace

QString TPrintSpooler::DefaultPrinter() const
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return printer.isNull() ? QString() : printer.printerName();
}

void TPrintSpooler::Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                           int copies)
{
    const qsizetype slash = printer.indexOf(u'/');
    const std::string queue = printer.left(slash < 0 ? printer.size() : slash).toStdString();
    const std::string instance = slash < 0 ? std::string() : printer.mid(slash + 1).toStdString();
    // The destination with its saved options (lpoptions), as the print
    // commands of the desktop use it.
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, queue.c_str(), instance.empty() ? nullptr : instance.c_str()));
    if (!dest)
        Refused(CupsReason());

    OptionList options;
    for (int i = 0; i < dest->num_options; ++i)
        options.Add(dest->options[i].name, dest->options[i].value);
    // The report's own settings win over saved ones.
    options.Add("media", "iso_a4_210x297mm");
    options.Add("orientation-requested", "3");   // portrait
    options.Add("sides", "one-sided");
    options.Add("copies", std::to_string(copies));

    const std::string file = QFile::encodeName(pdfFile).toStdString();
    const std::string title = jobName.toStdString();
    if (cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, file.c_str(), title.c_str(), options.count,
                       options.options) == 0)
        Refused(CupsReason());
}
