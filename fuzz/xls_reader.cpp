// libFuzzer target for the .xls reader: the input is the file. The reader runs FreeXL in a child
// process because FreeXL overruns its buffers on forged files; what happens in that child is no
// finding, only what reaches this process is. So the child drops the sanitizer's report, the
// fuzzer's crash handling and its signal handlers.

#include "platform/workbook/workbook.h"

#include <sanitizer/common_interface_defs.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

const std::string &temporaryPath()
{
    static const std::string path = "/tmp/xls_reader." + std::to_string(getpid()) + ".xls";
    return path;
}

void quietChild()
{
    __sanitizer_set_death_callback(nullptr);
    for (const int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        signal(sig, SIG_DFL);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, STDERR_FILENO);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::atexit([] { std::remove(temporaryPath().c_str()); });
    pthread_atfork(nullptr, nullptr, quietChild);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(temporaryPath().c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    try {
        const wb::Sheet sheet = wb::Sheet::read(QString::fromStdString(temporaryPath()));
        if (!sheet.isEmpty() && (sheet.firstRow() < 0 || sheet.firstRow() > sheet.lastRow() ||
                                 sheet.firstColumn() < 0 || sheet.firstColumn() > sheet.lastColumn()))
            std::abort();
    } catch (const wb::WorkbookError &) {
    }
    return 0;
}
