#pragma once
#include "platform/ui/reachesup.h"
#include "platform/widgets/datagrid.h"
