// Whether a file of the program folder's data/ or Block/ that a run changed
// is a whole file of its kind: a bar file of whole 40-byte bars in date
// order with sane prices, none of its old bars lost and its new or changed
// bars on trading days, of volumes and amounts not negative, amounts near
// volume x price as the bar before has them and within the daily band of
// the close before them; a finance history of whole reports, none lost; a
// tick or bso file
// of sound head, index and blocks, no old day lost; a day's intraday file
// of the count its head gives, priced within the band; a block member file
// of valid codes; the block list as lines of sections and names.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// What is wrong with the file `name` ("data/<market>/<folder>/<code>.<ext>",
// "Block/<name>.blk", "Block/block.def") now holding `now`, that held `was`
// before (empty for a new file); empty when it is whole. A kind the check
// does not read is a fault too.
std::string WholeFileFault(const std::string& name, const std::string& was, const std::string& now);

// The faults of every file changed from `before` to `after` (a file gone
// is one), one line each.
std::vector<std::string> BrokenFiles(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after);

}  // namespace e2e
