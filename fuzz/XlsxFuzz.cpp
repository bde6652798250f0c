/*
 * Fuzzes the .xlsx sheet reader. Two seed workbooks are written with libxlsxwriter and read back
 * as bytes. The custom mutation either edits the packed bytes or unpacks the zip with libzip,
 * mutates one entry and repacks the archive uncompressed. unpack and pack work wholly in memory,
 * and an empty pack result is still passed to the target as an input.
 */
#include "fuzz/FuzzDriver.h"

#include "depotrix/shell/excel/SheetFormats.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

QByteArray workbook(const QString &path, int sheets, int rows)
{
    // Text is passed as UTF-8 bytes; the first sheet is named 说明, and the others get the library's
    // default names.
    lxw_workbook *book = workbook_new(path.toLocal8Bit().constData());
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd hh:mm:ss");
    for (int s = 0; s < sheets; ++s) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, s == 0 ? "说明" : nullptr);
        // Column 2 has no header, so the reader sees a header row with a gap.
        worksheet_write_string(sheet, 0, 0, "编码", nullptr);
        worksheet_write_string(sheet, 0, 1, "名称", nullptr);
        worksheet_write_string(sheet, 0, 3, "日期", nullptr);
        for (int r = 1; r <= rows; ++r) {
            worksheet_write_string(sheet, lxw_row_t(r), 0, QByteArray::number(1000 + r).constData(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 1, QStringLiteral("螺丝钉%1").arg(r % 3).toUtf8().constData(),
                                   nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 2, r * 1.5, nullptr);
            // The fields are year, month, day, hour, minute and second; 1 + r % 28 keeps every day
            // valid in every month.
            lxw_datetime when{2024, 1 + r % 12, 1 + r % 28, r % 24, 5, 9};
            worksheet_write_datetime(sheet, lxw_row_t(r), 3, &when, date);
            worksheet_write_boolean(sheet, lxw_row_t(r), 4, r % 2, nullptr);
            // The formula is stored with a cached result of r * 3.
            worksheet_write_formula_num(sheet, lxw_row_t(r), 5, "=C2*2", nullptr, r * 3.0);
        }
    }
    workbook_close(book);
    return fileBytes(path);
}

struct Part {
    QByteArray name;
    QByteArray data;
};

QList<Part> unpack(const QByteArray &package)
{
    QList<Part> parts;
    zip_error_t error;
    zip_error_init(&error);
    // With the last argument 0, libzip does not free the buffer, and package outlives the archive
    // here.
    zip_source_t *source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    // When the open fails, the source is still the caller's to free.
    if (!archive) {
        if (source)
            zip_source_free(source);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        // Entries that cannot be stated or that exceed 16 MiB are skipped, as are entries that
        // read short.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || st.size > 16 * 1024 * 1024)
            continue;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file)
            continue;
        QByteArray data(qsizetype(st.size), '\0');
        const zip_int64_t n = zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        if (n == zip_int64_t(st.size))
            parts << Part{st.name, data};
    }
    // zip_discard closes the read-only archive without writing anything.
    zip_discard(archive);
    return parts;
}

QByteArray pack(const QList<Part> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = out ? zip_open_from_source(out, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (out)
            zip_source_free(out);
        return {};
    }
    // Keeps out alive through zip_close, which would otherwise release it, so the written archive
    // can be read back from it.
    zip_source_keep(out);
    for (const Part &p : parts) {
        // Each buffer source points at p.data, which parts keeps alive until zip_close writes the
        // archive.
        zip_source_t *s = zip_source_buffer(archive, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        // ZIP_FL_OVERWRITE lets a part whose mutated name matches another part replace it instead
        // of failing.
        const zip_int64_t index = zip_file_add(archive, p.name.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(s);
        else
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    QByteArray bytes;
    // After a failed close the archive is discarded and an empty byte array is returned.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(out) == 0) {
        char buffer[65536];
        zip_int64_t n;
        while ((n = zip_source_read(out, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(n));
        zip_source_close(out);
    }
    zip_source_free(out);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FuzzRun run;
    run.name = QStringLiteral("xlsx");
    run.seeds = {workbook(dir.filePath(QStringLiteral("a.xlsx")), 1, 12),
                 workbook(dir.filePath(QStringLiteral("b.xlsx")), 3, 4)};
    // Most edits of the packed bytes only break the package's checksums; half the inputs edit one part
    // of the package (the sheet, the shared texts, the styles...) and pack it again.
    run.mutate = [](Mutator &m, const QByteArray &seed, const QByteArray &other) {
        if (m.below(2) == 0)
            return m.mutate(seed, other);
        QList<Part> parts = unpack(seed);
        if (parts.isEmpty())
            return m.mutate(seed, other);
        Part &part = parts[qsizetype(m.below(std::uint64_t(parts.size())))];
        // The splice partner is a part of the same package, possibly the edited part itself.
        part.data = m.mutate(part.data, parts.at(qsizetype(m.below(std::uint64_t(parts.size())))).data);
        // About one in eight part edits also mutates the entry name.
        if (m.below(8) == 0)
            part.name = m.mutate(part.name, {});
        return pack(parts);
    };
    SheetLimits limits;
    limits.maxRows = 5000;
    limits.maxColumns = 256;
    limits.maxPartBytes = 32 * 1024 * 1024;
    run.target = [limits](const QByteArray &input) {
        try {
            readXlsxSheet(input, limits);
        } catch (const SheetError &e) {
            return e.reason();
        }
        return QString();
    };
    return runFuzz(argc, argv, run);
}
