// Test programs: the widget set and GoogleTest.
#pragma once

#include "widgets.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
