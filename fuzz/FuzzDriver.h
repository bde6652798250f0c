#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>

// A plain mutation fuzzer for the readers of outside files, built with AddressSanitizer and
// UndefinedBehaviorSanitizer: a sanitizer stop ends the program, and the input that caused it is kept.
// Inputs come from deterministic byte mutations of the seeds, so the same arguments give the same
// inputs and a stop found is found again.

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : m_random(seed) {}
    // 1 to 8 random edits: flipped bits, boundary values, erased, inserted or repeated runs, a cut end,
    // a splice with `other`.
    QByteArray mutate(QByteArray bytes, const QByteArray &other);
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : m_random() % n; }

private:
    std::mt19937_64 m_random;
};

// What one input did, for the summary: an empty outcome is a read that succeeded; otherwise the
// reason it was refused.
using FuzzTarget = std::function<QString(const QByteArray &input)>;

struct FuzzRun {
    QString name;
    QList<QByteArray> seeds;
    FuzzTarget target;
    // Turns a seed into an input; plain byte mutation unless set (an .xlsx mutates inside its package).
    std::function<QByteArray(Mutator &, const QByteArray &seed, const QByteArray &other)> mutate;
};

// argv: INPUTS [SEED-FILE...]. Runs the seeds, then INPUTS mutated inputs; prints a summary of the
// outcomes. Needs a QCoreApplication.
int runFuzz(int argc, char **argv, FuzzRun run);

// The contents of a file, empty when it cannot be read.
QByteArray fileBytes(const QString &path);
