#pragma once

#include <QString>

// Percent-encoded UTF-8 (or ISO Latin-1) bytes: letters, digits and "-._~" stay, everything
// else, "!*'();:@&=+$,/?%#[]" included, is encoded. Latin-1 writes "?" for what it lacks.
QString encodedForURL(const QString& text);
QString encodedForURLLatin1(const QString& text);
// A literal, case-sensitive search.
bool containsSubstring(const QString& text, const QString& substring);
