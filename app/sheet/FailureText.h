#pragma once
// The message of a failure as the program shows or prints it: the one
// conversion from an exception to its text, for the window's error box,
// valorix-sheet's standard error and the batch summary.

#include <exception>

#include <QString>

// An Exception's own message (Windows-1252, converted), another
// std::exception's text read in the locale's encoding, `unknown` for
// anything else.
QString FailureText(const std::exception_ptr& error, const QString& unknown);
