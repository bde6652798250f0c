/*
 * Runs a mutation fuzzer. runFuzz reads the input count and the seed files and runs every seed
 * once. Then, for each input, it picks two pool entries, mutates one with the other as splice
 * partner, feeds the result to the target and tallies the outcome. The globals hold the current
 * input, run name and index, so the sanitizer death callback can save the input that stopped the
 * program. Inputs that were read whole join the pool until it holds 64 entries.
 */
#include "fuzz/FuzzDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Set before every target call; keepInput writes whatever is here at the moment of the stop.
QByteArray g_current;
QString g_name;
// Stays 0 while the seeds run, so a stop on a seed is saved under index 0.
long long g_index = 0;

// On a sanitizer stop: keep the input that caused it beside the run.
void keepInput()
{
    // The file goes to the working directory and is named after the run and input index, e.g.
    // stop-csv-17.bin.
    const QByteArray path = QStringLiteral("stop-%1-%2.bin").arg(g_name).arg(g_index).toLocal8Bit();
    if (FILE *f = std::fopen(path.constData(), "wb")) {
        std::fwrite(g_current.constData(), 1, size_t(g_current.size()), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz-%s: input %lld kept in %s\n", qPrintable(g_name), g_index, path.constData());
    }
}

// The signed and unsigned limits of 8, 16 and 32-bit integers, which edit 2 writes over the input.
const std::uint32_t kInteresting[] = {0,      1,      0x7f,       0x80,        0xff,       0x7fff,
                                      0x8000, 0xffff, 0x7fffffff, 0x80000000u, 0xffffffffu};

} // namespace

QByteArray Mutator::mutate(QByteArray bytes, const QByteArray &other)
{
    const int edits = 1 + int(below(8));
    for (int e = 0; e < edits; ++e) {
        const qsizetype size = bytes.size();
        // at runs from 0 to size inclusive. Edits that address one byte clamp it to size - 1,
        // while insert, truncate and splice may use the end position.
        const qsizetype at = qsizetype(below(std::uint64_t(size) + 1));
        switch (below(9)) {
        case 0:
            if (size > 0)
                bytes[std::min(at, size - 1)] ^= char(1 << below(8));
            break;
        case 1:
            if (size > 0)
                bytes[std::min(at, size - 1)] = char(below(256));
            break;
        case 2: {
            const std::uint32_t v = kInteresting[below(std::size(kInteresting))];
            // Bytes past the end are skipped, so this edit never grows the input.
            const int width = 1 << below(3); // 1, 2 or 4 bytes, little-endian
            for (int i = 0; i < width && at + i < size; ++i)
                bytes[at + i] = char(v >> (8 * i));
            break;
        }
        case 3:
            // QByteArray::remove cuts at the end when the run is longer than what remains, and
            // does nothing when at equals size.
            bytes.remove(at, qsizetype(below(64) + 1));
            break;
        case 4: {
            QByteArray inserted(qsizetype(below(32) + 1), '\0');
            for (char &c : inserted)
                c = char(below(256));
            bytes.insert(at, inserted);
            break;
        }
        case 5:
            if (size > 0) {
                const qsizetype from = qsizetype(below(std::uint64_t(size)));
                // Copies up to 256 bytes from a random position and inserts them at at; mid stops
                // at the end of the input.
                bytes.insert(at, bytes.mid(from, qsizetype(below(256) + 1)));
            }
            break;
        case 6:
            bytes.truncate(at);
            break;
        case 7:
            if (!other.isEmpty())
                bytes = bytes.left(at) + other.mid(qsizetype(below(std::uint64_t(other.size()))));
            break;
        default:
            if (size > 1) {
                // A byte of text that is special to every reader.
                static const char special[] = {'"', ',', '\n', '\r', '<', '>', '&', ';', '\0', '\xef', '\xbb', '\xbf'};
                bytes[std::min(at, size - 1)] = special[below(sizeof special)];
            }
        }
    }
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int runFuzz(int argc, char **argv, FuzzRun run)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUTS [SEED-FILE...]\n", argv[0]);
        return 2;
    }
    // A count that is not a number gives 0 from atoll, so only the seeds run.
    const long long inputs = std::atoll(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QByteArray seed = fileBytes(QString::fromLocal8Bit(argv[i]));
        if (seed.isEmpty()) {
            std::fprintf(stderr, "fuzz-%s: cannot read seed %s\n", qPrintable(run.name), argv[i]);
            return 2;
        }
        run.seeds << seed;
    }
    if (run.seeds.isEmpty()) {
        std::fprintf(stderr, "fuzz-%s: no seeds\n", qPrintable(run.name));
        return 2;
    }
    if (!run.mutate)
        run.mutate = [](Mutator &m, const QByteArray &seed, const QByteArray &other) { return m.mutate(seed, other); };
    g_name = run.name;
    __sanitizer_set_death_callback(keepInput);

    QElapsedTimer clock;
    clock.start();
    QMap<QString, int> outcomes;
    // Inputs that were read whole become seeds too: they lead deeper into the format.
    QList<QByteArray> pool = run.seeds;
    // The random seed depends only on the run name, so in one build a rerun with the same
    // arguments replays the same inputs.
    Mutator mutator(0x5eed0000u + std::hash<std::string>{}(run.name.toStdString()));
    for (const QByteArray &seed : run.seeds) {
        g_current = seed;
        const QString outcome = run.target(seed);
        if (!outcome.isEmpty())
            std::fprintf(stderr, "fuzz-%s: a seed is refused: %s\n", qPrintable(run.name), qPrintable(outcome));
    }
    for (g_index = 0; g_index < inputs; ++g_index) {
        // Both are references into pool, which grows only after they have been used.
        const QByteArray &seed = pool.at(qsizetype(mutator.below(std::uint64_t(pool.size()))));
        const QByteArray &other = pool.at(qsizetype(mutator.below(std::uint64_t(pool.size()))));
        g_current = run.mutate(mutator, seed, other);
        const QString outcome = run.target(g_current);
        // Reasons are tallied by their first 40 characters, so messages that differ only later
        // fall into one bucket.
        ++outcomes[outcome.isEmpty() ? QStringLiteral("(read)") : outcome.left(40)];
        if (outcome.isEmpty() && pool.size() < 64 && g_current.size() < 4 * 1024 * 1024)
            pool << g_current;
    }
    std::printf("fuzz-%s: %lld inputs, no sanitizer stop, %.1f s\n", qPrintable(run.name), inputs,
                clock.elapsed() / 1000.0);
    QList<QPair<int, QString>> sorted;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        sorted << qMakePair(it.value(), it.key());
    // Sorts by count, most frequent first; ties fall back to the outcome text in descending order.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (int i = 0; i < std::min<qsizetype>(sorted.size(), 6); ++i)
        std::printf("  %6d  %s\n", sorted[i].first, qPrintable(sorted[i].second));
    return 0;
}
