#pragma once
// Every profile data class and record in one include.
#include "core/BasicProfiledata.h"
#include "core/Hs6533Profiledata.h"
#include "core/KeyboardProfiledata.h"
#include "core/MouseProfiledata.h"
#include "core/ProfileRecords.h"
