#pragma once

// The children's results passwords: drawing a new one and checking a typed
// one. Part of the module uQmGlobals. A password is never written to the log
// or shown in a message.

#include <QString>

// The smallest and largest password drawn by RandomSecretKey: every one has
// ten digits.
inline constexpr qint64 SecretKeyMin = 1000000000;
inline constexpr qint64 SecretKeyMax = 2147483646;

// A new password: the decimal text of a number drawn uniformly from
// SecretKeyMin to SecretKeyMax inclusive by the system's cryptographic random
// source.
QString RandomSecretKey();

// True when Typed equals Stored exactly: same length, same characters, letter
// case counting, nothing trimmed. The time taken depends only on the lengths,
// never on where the texts differ.
bool SecretKeyMatches(const QString& Stored, const QString& Typed);
