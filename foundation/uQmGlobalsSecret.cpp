#include "foundation/uQmGlobalsSecret.h"

#include <QRandomGenerator>

QString RandomSecretKey()
{
    // QRandomGenerator::system() reads the operating system's cryptographic
    // source; bounded() draws without modulo bias.
    const qint64 value = QRandomGenerator::system()->bounded(SecretKeyMin, SecretKeyMax + 1);
    return QString::number(value);
}

bool SecretKeyMatches(const QString& Stored, const QString& Typed)
{
    // Every position of the longer text is visited and the differences are
    // gathered without branching on them, so a wrong guess takes as long as
    // a nearly right one.
    const qsizetype stored = Stored.size();
    const qsizetype typed = Typed.size();
    const qsizetype length = qMax(stored, typed);
    unsigned difference = stored == typed ? 0u : 1u;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned a = i < stored ? Stored.at(i).unicode() : 0u;
        const unsigned b = i < typed ? Typed.at(i).unicode() : 0u;
        difference |= a ^ b;
    }
    return difference == 0;
}
