#pragma once

// The scene kind lives with the framework, so the music below the flow can read it.
#include "framework/VaroLevelState.h"
