#pragma once
// Where a printed page goes: the default printer of the desktop and its
// CUPS queue. The report paints its page into a PDF file and hands the file
// over here; the queue is reached through the printing module
// (app/print/PrintModule.h), loaded at the first use. Tests put a recorder
// in its place.

#include <memory>

#include <QString>
#include <QStringList>

#include "app/print/PrintModule.h"

class QLibrary;

// What the user reads when a queue refuses a job, by the refusal: a French
// sentence naming the queue. For a refusal that has no sentence of its own,
// the spooler's text follows the French one.
QString PrintRefusalMessage(TPrintRefusal refusal, const QString& queue, const QString& spoolerText);

// What the user reads when there is no default printer: that none is set
// up, or, when the print service does not answer, that it does not.
QString NoPrinterMessage(bool serviceAnswers);

// Where the printing module is looked for, in this order: the folder the
// install rules put it in, relative to the program's own folder (an
// installed program finds its own module whatever the prefix), then, for a
// program that runs from inside its build folder only, the module built
// there.
QStringList PrintModulePaths();
// The same for a program in `programDir` built in `buildRoot` (both
// canonical).
QStringList PrintModulePaths(const QString& programDir, const QString& buildRoot);

class TPrintSpooler {
public:
    // The module is looked for in PrintModulePaths(); `modulePaths` replaces
    // that list.
    TPrintSpooler();
    explicit TPrintSpooler(QStringList modulePaths);
    virtual ~TPrintSpooler();
    TPrintSpooler(const TPrintSpooler&) = delete;
    TPrintSpooler& operator=(const TPrintSpooler&) = delete;

    // The default printer's name as Qt's printer list gives it (CUPS:
    // "queue" or "queue/instance"); empty when the desktop has none.
    virtual QString DefaultPrinter() const;
    // Whether the print service takes connections (asked when there is no
    // default printer).
    virtual bool ServiceAnswers() const;

    // Queues a finished PDF file on `printer` under `jobName`: A4 portrait,
    // one-sided, `copies` copies, the printer's own paper bin. Throws
    // Exception with PrintRefusalMessage when the queue refuses the job,
    // is stopped, or cannot be reached; a stopped queue gets no job, which
    // would otherwise come out whenever it is started again.
    virtual void Submit(const QString& printer, const QString& pdfFile, const QString& jobName, int copies);

    // Both throw Exception with a French message, and nothing is printed,
    // when the printing module is missing or cannot be loaded.

private:
    // Loads the module on the first call; the library stays loaded to the
    // end of the process (libcups keeps state of its own).
    const TPrintModule& Module() const;

    QStringList modulePaths_;
    mutable std::unique_ptr<QLibrary> library_;
    mutable const TPrintModule* module_ = nullptr;
};
