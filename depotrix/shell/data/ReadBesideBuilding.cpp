#include "depotrix/shell/data/ReadBesideBuilding.h"

#include "depotrix/shell/data/ForwardReader.h"
#include "depotrix/shell/data/ReadRow.h"

#include <QVariant>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Rows handed over at a time, and batches under way at once. Waking the other thread costs a system
// call: smaller batches made the reports slower (measured), bigger ones only hold more values.
constexpr int kRowsPerBatch = 2048;
constexpr int kBatchesUnderWay = 4;

struct Batch {
    std::vector<QVariant> values; // row after row
    int rows = 0;
};

// Full batches go to the builder; it gives each back to be filled again. The reading thread
// overwrites the values it gave, so the texts it made are also freed where they were made (freeing
// them on the builder's thread contended for the allocator's lock and made the reports slower).
class Handover {
public:
    Handover()
    {
        for (int i = 0; i < kBatchesUnderWay; ++i)
            m_empty.emplace_back();
    }

    // An empty batch to fill; nothing once the builder failed.
    std::optional<Batch> emptyBatch()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_empty.empty() || m_failure; });
        if (m_failure)
            return std::nullopt;
        Batch batch = std::move(m_empty.back());
        m_empty.pop_back();
        return batch;
    }

    void giveFull(Batch batch)
    {
        const std::lock_guard lock(m_mutex);
        m_full.push_back(std::move(batch));
        m_changed.notify_all();
    }

    // The next full batch; nothing after the last one, or once reading stopped early.
    std::optional<Batch> fullBatch()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_full.empty() || m_finished; });
        if (m_full.empty())
            return std::nullopt;
        Batch batch = std::move(m_full.front());
        m_full.pop_front();
        return batch;
    }

    void giveBack(Batch batch)
    {
        const std::lock_guard lock(m_mutex);
        m_empty.push_back(std::move(batch));
        m_changed.notify_all();
    }

    void finish()
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }

    // Reading stopped early: the builder drops what is still under way.
    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_full.clear();
        m_finished = true;
        m_changed.notify_all();
    }

    void fail(std::exception_ptr failure)
    {
        const std::lock_guard lock(m_mutex);
        m_failure = std::move(failure);
        m_changed.notify_all();
    }

    std::exception_ptr failure()
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Batch> m_empty;
    std::deque<Batch> m_full;
    bool m_finished = false;
    std::exception_ptr m_failure;
};

void buildEach(Handover &handover, int columns, const QSqlRecord &result,
               const std::function<void(const ReadRow &)> &build)
{
    try {
        while (std::optional<Batch> batch = handover.fullBatch()) {
            for (int r = 0; r < batch->rows; ++r)
                build(ReadRow(batch->values.data() + qsizetype(r) * columns, columns, &result));
            handover.giveBack(std::move(*batch));
        }
    } catch (...) {
        handover.fail(std::current_exception());
    }
}

// Ends the building thread however reading ends; a reading that threw leaves the rest unbuilt.
class BuilderThread {
public:
    // `result` is read on the building thread: nothing may change it until this ends.
    BuilderThread(Handover &handover, int columns, const QSqlRecord &result,
                  const std::function<void(const ReadRow &)> &build)
        : m_handover(handover), m_thread(buildEach, std::ref(handover), columns, std::cref(result), std::cref(build))
    {
    }
    ~BuilderThread()
    {
        if (m_thread.joinable()) {
            m_handover.abandon();
            m_thread.join();
        }
    }
    void waitForLastRow()
    {
        m_handover.finish();
        m_thread.join();
    }

private:
    Handover &m_handover;
    std::thread m_thread;
};

} // namespace

bool readBesideBuilding(Database &db, const SqlStatement &statement, Progress *progress,
                        const std::function<void(const ReadRow &)> &build, int columns)
{
    ForwardReader reader(db, statement, progress);
    if (columns < 0 || columns > reader.columnCount())
        columns = reader.columnCount();
    const QSqlRecord result = reader.result();
    Handover handover;
    BuilderThread builder(handover, columns, result, build);
    bool more = true;
    while (more) {
        std::optional<Batch> batch = handover.emptyBatch();
        if (!batch)
            break;
        batch->values.resize(size_t(kRowsPerBatch) * size_t(columns));
        batch->rows = 0;
        while (batch->rows < kRowsPerBatch && (more = reader.next())) {
            QVariant *row = batch->values.data() + qsizetype(batch->rows) * columns;
            for (int c = 0; c < columns; ++c)
                row[c] = reader.value(c);
            ++batch->rows;
        }
        if (reader.cancelled())
            return false;
        handover.giveFull(std::move(*batch));
    }
    builder.waitForLastRow();
    if (const std::exception_ptr failure = handover.failure())
        std::rethrow_exception(failure);
    return true;
}
