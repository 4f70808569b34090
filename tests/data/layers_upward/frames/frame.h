#include "contracts/form.h"
