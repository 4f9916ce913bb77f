#pragma once
// What the sheet benchmarks share: the sample panel every step is timed
// on, and the process set up as valorix-sheet sets it up (offscreen, the
// font substitutes, the PDF writer's classes).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/cli/SheetRequest.h"
#include "app/cli/SheetWriter.h"
#include "app/sheet/ScreenFonts.h"
#include "assessment/Calculation.h"
#include "pdf/PdfRegistry.h"

namespace sheetbench {

inline const FormatSettings& Fs()
{
    return DefaultFormatSettings();
}

inline TSheetRequest Request(TSheetChart chart = TSheetChart::Picture)
{
    TSheetRequest request;
    CheckSheetFields({{QStringLiteral("--ct"), QStringLiteral("2,15"), true},
                      {QStringLiteral("--hdl"), QStringLiteral("0,45"), true},
                      {QStringLiteral("--tg"), QStringLiteral("1,25"), true},
                      {QStringLiteral("--apob"), QStringLiteral("0,95"), true},
                      {QStringLiteral("--nom"), QStringLiteral("Dupont"), true},
                      {QStringLiteral("--prenom"), QStringLiteral("Marie"), true},
                      {QStringLiteral("--naissance"), QStringLiteral("03/05/1961"), true},
                      {QStringLiteral("--sexe"), QString::fromUtf8("Féminin"), true},
                      {QStringLiteral("--examen"), QStringLiteral("15/12/2025"), true},
                      {}},
                     request, Fs());
    request.Chart = chart;
    return request;
}

// Runs the benchmarks registered, Google Benchmark's options applying.
inline int Run(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    RegisterFontSubstitutes();
    RegisterPdfClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace sheetbench
