#include "model/session/morvaneScenario.h"
#include "ui/editor/graphicNetwork.h"
