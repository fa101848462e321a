/*
 * Passes lines to the listing sink and turns a failed write, flush or close into a ListingError,
 * so callers check no return values. With no listing open, these calls do nothing. The start-up
 * blocks go through list() and can throw the same way.
 */
#include "report/listing.h"

#include <cerrno>

#include "base/file_fault.h"

namespace vq {

void Out::list(std::string_view line) {
  if (listing_ && !listing_->write(line)) throw ListingError(file_fault("cannot write the listing", path_, errno));
}

void Out::flush_listing() {
  if (listing_ && !listing_->flush()) throw ListingError(file_fault("cannot write the listing", path_, errno));
}

void Out::close_listing() {
  if (!listing_) return;
  bool ok = listing_->close();
  // Saved before reset(), since destroying the sink may change errno. The sink is dropped before
  // the throw, so a second close returns at once.
  const int err = errno;
  listing_.reset();
  if (!ok) throw ListingError(file_fault("cannot write the listing", path_, err));
}

void write_banner(Out& out) {
  const std::string rule = " " + std::string(65, '=');
  out.list("");
  out.list(rule);
  out.list(" VELQUOR version 4.04   Square edge-matching puzzle search   ");
  out.list(rule);
  out.list("");
}

void write_date_header(Out& out, const LocalTime& t) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1..12 is shown as Jan, which keeps the index inside the table.
  int m = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
  std::string line(" ");
  line += i_edit(t.day, 2);
  line += '-';
  line += kMonths[m];
  line += '-';
  line += i_edit(t.year, 4);
  line += "     ";
  line += i_edit(t.hour, 2);
  line += " hour ";
  line += i_edit(t.minute, 2);
  line += " min ";
  line += i_edit(t.second, 2);
  line += " Sec ";
  out.list("");
  out.list(line);
  out.list("");
}

}  // namespace vq
