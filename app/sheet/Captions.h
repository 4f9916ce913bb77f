#pragma once
// The captions that the main window, the printed page and the result sheet
// share, in UTF-8: one place for each text, so the three cannot drift apart.
// The sheet converts them to Windows-1252, the window and the printed page to
// QString.

#include "platform/Color.h"

namespace caption {

// The identity rows.
inline constexpr char kSurname[] = "Nom";
inline constexpr char kFirstName[] = "Prénom";
inline constexpr char kBirthDate[] = "Date de naissance";
inline constexpr char kExamDate[] = "Date de l' examen";
inline constexpr char kSex[] = "Sexe";

// The value rows' captions and units are their output rows' labels and
// units (ValueRows, assessment/ResultTable.h).

// The heading: the window and the sheet show it with a trailing blank, the
// printed page centres it without.
inline constexpr char kHeading[] = "Evaluer le LDL cholestérol ";
inline constexpr char kHeadingTrimmed[] = "Evaluer le LDL cholestérol";
inline constexpr char kRemarks[] = "Remarques";
// The band under "Remarques" on the sheet and the printed page: a darker
// orange (190, 85, 0), on which the white title stands out 4,7:1 (2,5:1 on
// the program's orange).
inline constexpr TColor kRemarksBand = 0x0055BE;
inline constexpr char kCredit[] = "Conçu et réalisé par le Docteur Camille Exemple";

}  // namespace caption
