// The "FINAL LIST OF POSITIONS" of a listing: the table of piece labels per
// cell that the solver writes at the end of every test that reached its
// final result, with the listing's own edge counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vq::tools {

struct FinalList {
  int nx = 0, ny = 0;
  std::vector<int> labels;    // row-major, labels[(row - 1) * nx + (col - 1)]; 0 = empty
  std::vector<int> row_line;  // listing line of each table row
  int heading_line = 0;       // line of "FINAL LIST OF POSITIONS :"
  int lists = 0;              // final lists in the listing
  int index = 0;              // which of them this is, from 1
  int test = -1;              // the test it ends, from the last " edges,pieces,etc..." line before it; -1: not shown
  int placed = -1;            // "Total number of placed pieces :" value
  int shared = -1, bad = -1;  // "Shared edges :" and "Bad edges    :" values

  int at(int col, int row) const { return labels[(row - 1) * nx + (col - 1)]; }
  int line_of_row(int row) const { return row_line[row - 1]; }
};

// The final list nearest the end of `text`. Throws ToolError naming `file`
// and the line when there is none or it cannot be read.
FinalList parse_last_final_list(std::string_view text, const std::string& file);

// Every final list of `text` that can be read, in order. Throws ToolError
// when there is none, or none can be read (with the fault of the last one);
// `skipped`, when given, gets the fault of the last one that could not be
// read (a listing cut off inside its last final list), or stays empty.
std::vector<FinalList> parse_final_lists(std::string_view text, const std::string& file,
                                         std::string* skipped = nullptr);

}  // namespace vq::tools
