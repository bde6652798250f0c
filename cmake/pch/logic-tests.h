// Test programs of the logic: the core set and GoogleTest, no widgets.
#pragma once

#include "core.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
