#pragma once
// The sex as laboratories and users write it, brought to the two texts of
// the sex field: "Masculin" or "Féminin".

#include <QString>

// "Masculin" for M, H, Masculin and Homme, "Féminin" for F, Féminin and
// Femme, in any case, with or without accents; an empty text for anything
// else (blanks around the word included).
QString SexCaption(const QString& text);
