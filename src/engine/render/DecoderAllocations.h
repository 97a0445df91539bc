#pragma once
// Watches what SDL and the SDL2_image decoders allocate on this thread while a picture is
// decoded. An allocation above the budget is refused (the decoder then fails cleanly
// instead of taking many gigabytes), and when the decoder failed, whatever it allocated
// and never freed can be freed afterwards (the SVG decoder leaks its parsed picture on
// some failures). Allocations of other threads and outside a watch pass straight through.
#include <cstddef>
#include <unordered_set>

namespace engine {

class DecoderAllocations {
 public:
  explicit DecoderAllocations(std::size_t budgetBytes);
  ~DecoderAllocations();  // stops watching; frees nothing
  DecoderAllocations(const DecoderAllocations&) = delete;
  DecoderAllocations& operator=(const DecoderAllocations&) = delete;

  // True when an allocation over the budget was refused.
  bool Refused() const { return refused_; }
  // Frees every watched allocation still live (call only when the decoder failed and
  // returned nothing), and stops watching.
  void FreeLeftovers();

 private:
  friend struct DecoderAllocationHooks;
  std::size_t budget_;
  bool refused_ = false;
  std::unordered_set<void*> live_;
  DecoderAllocations* outer_ = nullptr;
  bool watching_ = true;
};

}  // namespace engine
