#pragma once
#include "platform/data/dataset.h"
