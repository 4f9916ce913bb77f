#pragma once
// Where a printed page goes: the default printer of the desktop and its
// CUPS queue. The report paints its page into a PDF file and hands the file
// over here. Qt's own CUPS printing drops a job that CUPS refuses without a
// word, so the file goes to the queue through libcups, whose refusal is
// passed on to the user. Tests put a recorder in its place.

#include <QString>

// What the user reads when a queue refuses a job, by the refusal: a French
// sentence naming the queue. For a refusal that has no sentence of its own,
// the spooler's text follows the French one.
enum class TPrintRefusal {
    NotAccepting,   // the queue takes no new jobs (cupsreject)
    Stopped,        // the queue is stopped or paused (cupsdisable)
    NotFound,       // no queue of that name
    Unreachable,    // the print server does not answer
    NotAuthorised,  // the server does not let this user print there
    Other,
};
QString PrintRefusalMessage(TPrintRefusal refusal, const QString& queue, const QString& spoolerText);

class TPrintSpooler {
public:
    virtual ~TPrintSpooler() = default;

    // The default printer's name as Qt's printer list gives it (CUPS:
    // "queue" or "queue/instance"); empty when the desktop has none.
    virtual QString DefaultPrinter() const;

    // Queues a finished PDF file on `printer` under `jobName`: A4 portrait,
    // one-sided, `copies` copies, the printer's own paper bin. Throws
    // Exception with PrintRefusalMessage when the queue refuses the job,
    // is stopped, or cannot be reached; a stopped queue gets no job, which
    // would otherwise come out whenever it is started again.
    virtual void Submit(const QString& printer, const QString& pdfFile, const QString& jobName,
                        int copies);
};
