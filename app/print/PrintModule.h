#pragma once
// The printer side of the program lives in a module of its own,
// libvalorix-print.so, that the program loads at its first print: Qt
// PrintSupport and libcups, with the libraries libcups brings (TLS,
// Kerberos, DNS-SD, ...), then cost nothing at start, where loading them
// took a good part of the time to the first window. This header is the
// whole contract between the two; both are built from the same sources, and
// the version number turns away a module left over from another build.

#include <QString>

// Why a queue refused a job.
enum class TPrintRefusal {
    NotAccepting,   // the queue takes no new jobs (cupsreject)
    Stopped,        // the queue is stopped or paused (cupsdisable)
    NotFound,       // no queue of that name
    Unreachable,    // the print server does not answer
    NotAuthorised,  // the server does not let this user print there
    Other,
};

// A queue's answer to a job.
struct TPrintAnswer {
    bool Accepted = false;
    TPrintRefusal Refusal = TPrintRefusal::Other;
    QString SpoolerText;  // the print service's own words, empty when it gave none
};

// The module's functions. No exception crosses from the module to the
// program: a refusal is an answer.
struct TPrintModule {
    int Version;
    // The default printer's name as Qt's printer list gives it (CUPS:
    // "queue" or "queue/instance"); empty when the desktop has none.
    QString (*DefaultPrinter)();
    // Queues a finished PDF file on `printer` under `jobName`: A4 portrait,
    // one-sided, `copies` copies, the printer's own paper bin; a stopped
    // queue gets no job, and its answer carries the reason the queue was
    // stopped for, when one was given.
    TPrintAnswer (*Submit)(const QString& printer, const QString& pdfFile, const QString& jobName,
                           int copies);
    // Whether the print service takes connections at all: without a
    // default printer, it tells "no printer" from "no print service".
    bool (*ServiceAnswers)();
};

inline constexpr int kPrintModuleVersion = 2;
// The one function the module exports (C linkage): returns its table.
inline constexpr char kPrintModuleEntry[] = "ValorixPrintModule";
using TPrintModuleEntry = const TPrintModule* (*)();
