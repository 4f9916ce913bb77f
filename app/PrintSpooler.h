#pragma once
// Where a printed page goes: the default printer of the desktop and its
// CUPS queue. The report paints its page into a PDF file and hands the file
// over here. Qt's own CUPS printing drops a job that CUPS refuses without a
// word, so the file goes to the queue through libcups, whose refusal is
// passed on to the user. Tests put a recorder in its place.

#include <QString>

class TPrintSpooler {
public:
    virtual ~TPrintSpooler() = default;

    // The default printer's name as Qt's printer list gives it (CUPS:
    // "queue" or "queue/instance"); empty when the desktop has none.
    virtual QString DefaultPrinter() const;

    // Queues a finished PDF file on `printer` under `jobName`: A4 portrait,
    // one-sided, `copies` copies, the printer's own paper bin. Throws
    // Exception, in French with the spooler's reason, when the queue refuses
    // the job or cannot be reached.
    virtual void Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                        int copies);
};
