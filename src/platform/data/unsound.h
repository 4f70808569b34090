#pragma once
// What is wrong with a file that should be a database of the program, shared by the copies of
// whole databases and the reading of a chosen backup.

#include "platform/data/dberror.h"

namespace snapshot
{

// A file that is no sound database of the program: what is wrong is the file's, not the
// machine's.
class Unsound : public DbError
{
public:
    using DbError::DbError;
};

// What the engine's result code rc means, as the user is told.
QString reason(int rc);

} // namespace snapshot
