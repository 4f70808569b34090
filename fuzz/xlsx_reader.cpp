// libFuzzer target for the .xlsx reader. An input that starts like a zip file is read as it is.
// Any other input is a list of parts, each introduced by a line "==> part/name"; the target packs
// them into a zip without compression first, so that mutations reach the XML readers instead of
// breaking checksums. The seeds are the test workbooks, both ways, and one written by XlsxWriter.

#include "platform/workbook/workbook.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{

const std::string &temporaryPath()
{
    static const std::string path = "/tmp/xlsx_reader." + std::to_string(getpid()) + ".xlsx";
    return path;
}

void writeRaw(std::string_view input)
{
    FILE *file = std::fopen(temporaryPath().c_str(), "wb");
    if (!file)
        std::abort();
    if (!input.empty() && std::fwrite(input.data(), 1, input.size(), file) != input.size())
        std::abort();
    std::fclose(file);
}

void writeParts(std::string_view input)
{
    std::remove(temporaryPath().c_str());
    int error = 0;
    zip_t *zip = zip_open(temporaryPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        std::abort();
    const std::string_view marker = "==> ";
    size_t at = input.starts_with(marker) ? 0 : input.find("\n==> ");
    if (at != std::string_view::npos && at != 0)
        ++at;
    while (at != std::string_view::npos) {
        const size_t nameStart = at + marker.size();
        const size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos)
            break;
        const std::string name(input.substr(nameStart, nameEnd - nameStart));
        const size_t next = input.find("\n==> ", nameEnd);
        const size_t bodyEnd = next == std::string_view::npos ? input.size() : next;
        const std::string_view body =
            bodyEnd > nameEnd + 1 ? input.substr(nameEnd + 1, bodyEnd - nameEnd - 1) : std::string_view();
        zip_source_t *source = zip_source_buffer(zip, body.data(), body.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0 && source)
            zip_source_free(source);
        if (index >= 0)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        at = next == std::string_view::npos ? next : next + 1;
    }
    if (zip_close(zip) != 0)
        zip_discard(zip);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::atexit([] { std::remove(temporaryPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (input.starts_with("PK"))
        writeRaw(input);
    else
        writeParts(input);
    try {
        const wb::Sheet sheet = wb::Sheet::read(QString::fromStdString(temporaryPath()));
        if (!sheet.isEmpty() && (sheet.firstRow() < 0 || sheet.firstRow() > sheet.lastRow() ||
                                 sheet.lastRow() >= 1048576 || sheet.firstColumn() < 0 ||
                                 sheet.firstColumn() > sheet.lastColumn() || sheet.lastColumn() >= 16384))
            std::abort();
    } catch (const wb::WorkbookError &) {
    }
    return 0;
}
