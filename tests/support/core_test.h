// The GoogleTest fixture that most others derive from.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/core_fixture.h"

/// Gives each test a fresh core.
class CoreTest : public testing::Test {
protected:
    CoreTest() { StartCore(); }
};
