// Unit tests call the engine's code directly; its tables come first.
#include <gtest/gtest.h>

#include "board/bitboards.h"
#include "board/psq.h"
#include "board/zobrist.h"

int main(int argc, char** argv) {
    init_bitboards();
    init_psq();
    init_zobrist();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
