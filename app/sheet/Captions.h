#pragma once
// The captions that the main window, the printed page and the result sheet
// share, in UTF-8: one place for each text, so the three cannot drift apart.
// The sheet converts them to Windows-1252, the window and the printed page to
// QString.

namespace caption {

// The identity rows.
inline constexpr char kSurname[] = "Nom";
inline constexpr char kFirstName[] = "Prénom";
inline constexpr char kBirthDate[] = "Date de naissance";
inline constexpr char kExamDate[] = "Date de l' examen";
inline constexpr char kSex[] = "Sexe";

// The value rows. The window writes the LDL rows as kLdl followed by the
// formula's name in bold; the pages write them whole.
inline constexpr char kTotal[] = "Cholestérol total";
inline constexpr char kHdl[] = "Cholestérol HDL";
inline constexpr char kTg[] = "Triglycérides";
inline constexpr char kApoB[] = "Apolipoprotéines B";
inline constexpr char kVldl[] = "Cholestérol VLDL";
inline constexpr char kLdl[] = "Cholestérol LDL";
inline constexpr char kFriedewald[] = "Friedewald";
inline constexpr char kPlanella[] = "Planella";
inline constexpr char kLdlFriedewald[] = "Cholestérol LDL Friedewald";
inline constexpr char kLdlPlanella[] = "Cholestérol LDL Planella";
inline constexpr char kUnit[] = "g/l";

// The heading: the window and the sheet show it with a trailing blank, the
// printed page centres it without.
inline constexpr char kHeading[] = "Evaluer le LDL cholestérol ";
inline constexpr char kHeadingTrimmed[] = "Evaluer le LDL cholestérol";
inline constexpr char kRemarks[] = "Remarques";
inline constexpr char kCredit[] = "Conçu et réalisé par le Docteur Camille Exemple";

}  // namespace caption
