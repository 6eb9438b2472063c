// The printers the stand-in offers in WIN.INI: each CUPS queue of the host (as `lpstat -e` lists them) on the
// port "CUPS:", and "PDF File" on "FILE:", which saves each job as a PDF file; all through the layer's one
// printer driver, "PDFPRINT". The default printer ([windows] device) is CUPS's default queue, else "PDF File".
// WIN.INI's own [devices] entries and its own [windows] device come first; the host's are read once, when
// first asked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mrv::win {

inline constexpr char kPrinterDriver[] = "PDFPRINT";
inline constexpr char kFilePrinter[] = "PDF File";
inline constexpr char kFilePort[] = "FILE:";
inline constexpr char kCupsPort[] = "CUPS:";

struct HostPrinters {
  std::vector<std::string> queues;
  std::string default_queue;  // empty: none
};
const HostPrinters& host_printers();

// The stand-in's own value for a WIN.INI key it fills ([devices] entries, [windows] device), nothing otherwise.
std::optional<std::string> printer_profile_value(const std::string& section, const std::string& key);
// The [devices] keys the stand-in adds.
std::vector<std::string> printer_profile_keys(const std::string& section);

}  // namespace mrv::win
