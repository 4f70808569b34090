// libFuzzer target for the .xls reader: the input is the file.

#include "platform/workbook/workbook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

const std::string &temporaryPath()
{
    // The process id keeps parallel fuzzing processes from sharing one file.
    static const std::string path = "/tmp/xls_reader." + std::to_string(getpid()) + ".xls";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Deletes the file when the process exits.
    std::atexit([] { std::remove(temporaryPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(temporaryPath().c_str(), "wb");
    if (!file)
        std::abort();
    // An empty input skips the write and leaves an empty file.
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    try {
        const wb::Sheet sheet = wb::Sheet::read(QString::fromStdString(temporaryPath()));
        // A non-empty sheet with negative or inverted bounds aborts so libFuzzer reports it.
        // WorkbookError is the expected refusal of bad input.
        if (!sheet.isEmpty() && (sheet.firstRow() < 0 || sheet.firstRow() > sheet.lastRow() ||
                                 sheet.firstColumn() < 0 || sheet.firstColumn() > sheet.lastColumn()))
            std::abort();
    } catch (const wb::WorkbookError &) {
    }
    return 0;
}
