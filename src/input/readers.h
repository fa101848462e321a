// Readers of the configuration, piece, hint and order files, the piece
// classes and the fixed board.
#pragma once

#include <string_view>

#include "base/state.h"
#include "input/puzzle_record.h"
#include "report/listing.h"

namespace vq {

// Each throws InputError on input that cannot be used, and RunStop after
// writing the message of an orderly stop.
void read_configuration(State& st, Out& out, std::string_view text);
void read_pieces(State& st, Out& out, std::string_view text);
void read_hints(State& st, std::string_view text);
void read_order(State& st, std::string_view text);
void build_classes(State& st, Out& out);
void fix_pieces(State& st, Out& out);

// All of the above in the order of the start-up: configuration, pieces,
// hints, order, classes, fixed board.
void read_puzzle(State& st, Out& out, std::string_view config, std::string_view pieces, std::string_view hints,
                 std::string_view order);

}  // namespace vq
