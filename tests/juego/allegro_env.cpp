// Allegro with its timer, which the FLI player needs, for every test of the
// animations; linked into each video test program.
#include <allegro.h>
#include <gtest/gtest.h>
#include "allegro_prueba.h"

namespace {

class allegro_env : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(allegro_de_prueba(), 0) << "needs an X display";
        ASSERT_EQ(install_timer(), 0);
    }
};
const auto *registered = ::testing::AddGlobalTestEnvironment(new allegro_env);

}  // namespace
