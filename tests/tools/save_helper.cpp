// Starts saving one file and stops half-way, for the test that kills a save part way: writes
// the temporary file's path on a line, then waits to be killed.
//
// Usage: save_helper TARGET

#include "platform/files/atomicfile.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    files::AtomicFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open() || !file.write("half of a file"))
        return 1;
    std::printf("%s\n", qPrintable(file.temporaryPath()));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}
