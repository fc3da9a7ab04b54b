#include "model/network/gentity.h"
#include "tslib/dates.h"
#include "ui_beside.h"
