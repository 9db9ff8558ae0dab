// Where the readers of files take their bytes from: a file of the DOS layer, read only where a
// reader asks (so a huge file costs no more than the bytes a format needs), or bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessera {

class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // The bytes from `offset` on, at most `count` of them (fewer at the end).
  virtual std::vector<uint8_t> read(uint64_t offset, std::size_t count) = 0;
};

class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::span<const uint8_t> bytes) : Bytes(bytes) {}
  uint64_t size() const override { return Bytes.size(); }
  std::vector<uint8_t> read(uint64_t offset, std::size_t count) override;

private:
  std::span<const uint8_t> Bytes;
};

// An existing file, opened by the constructor ("File not found" and other DOS errors are thrown
// as dos::DosError) and closed by the destructor.
class DosFileSource final : public ByteSource {
public:
  explicit DosFileSource(const std::string &path);
  ~DosFileSource() override;
  DosFileSource(const DosFileSource &) = delete;
  DosFileSource &operator=(const DosFileSource &) = delete;
  uint64_t size() const override { return Size; }
  std::vector<uint8_t> read(uint64_t offset, std::size_t count) override;

private:
  int File = 0;
  uint64_t Size = 0;
};

} // namespace tessera
