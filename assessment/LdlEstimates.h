#pragma once
// The formulas: VLDL and the four LDL estimates from the measured values.
// Each is a plain function of its inputs; the panel's record
// (assessment/PanelResult.h) calls each once.
//
// Everything but Planella is computed on whole mg/dl: the measured values
// are multiples of 0,01 g/l, and 0,01 g/l is 1 mg/dl. Results are rounded
// to whole mg/dl, that is to 0,01 g/l, half away from zero, on the exact
// value.

// VLDL cholesterol, TG / 5, in mg/dl (as the VLDL field shows it).
long VldlOf(long tg);

// LDL by Friedewald, CT - HDL - VLDL with the rounded VLDL, in mg/dl; no
// lower limit.
long FriedewaldLDL(long ct, long hdl, long tg);

// LDL by Planella, in g/l from values in g/l, at full precision: the
// estimate in mmol/l (cholesterol at 2,58 mmol/l per g/l, triglycerides at
// 1,14) brought back to g/l.
double PlanellaLDL(double ct, double tg, double apoB);

// The Martin/Hopkins factor in tenths (TG:VLDL-C ratio x 10), by the row of
// `tg` and the column of `nonHdl`, both in mg/dl. TG under the first row's
// lower bound takes the first row, non-HDL under 100 (negative included) the
// first column.
int MartinHopkinsFactorTenths(long tg, long nonHdl);

// LDL by Martin/Hopkins in mg/dl: nonHDL - TG / factor, rounded exactly.
long MartinHopkinsLDL(long tg, long nonHdl);

// LDL by Sampson in mg/dl, rounded exactly (the equation's constants are
// decimal fractions, so the value is a rational number).
long SampsonLDL(long ct, long hdl, long tg);
