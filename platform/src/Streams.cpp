// Streams: the abstract stream, the memory stream and the POSIX file stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/Classes.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// TStream
// ---------------------------------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, std::size_t Count) {
  // An empty transfer ends here, so it succeeds even at the end of the stream and with a null
  // Buffer.
  if (Count == 0) return;
  const std::size_t Got = Read(Buffer, Count);
  if (Got != Count) {
    throw EReadError("Stream read error: " + std::to_string(Count) + " bytes asked, " +
                     std::to_string(Got) + " available");
  }
}

// Turns the short count that Write returns into an exception; the bytes that did go out are not
// taken back.
void TStream::WriteBuffer(const void* Buffer, std::size_t Count) {
  if (Count == 0) return;
  const std::size_t Put = Write(Buffer, Count);
  if (Put != Count) {
    throw EWriteError("Stream write error: " + std::to_string(Put) + " of " +
                      std::to_string(Count) + " bytes written");
  }
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
  if (Count < 0)
    throw EReadError("Stream read error: negative byte count " + std::to_string(Count));
  // Zero stands for the whole source, from its start wherever it was positioned. Count takes the
  // real size, so the return value is the number of bytes copied.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  std::uint8_t Buffer[64 * 1024];
  std::int64_t Left = Count;
  // 150000 bytes go as chunks of 65536, 65536 and 18928. A source that ends early makes ReadBuffer
  // throw, with the earlier chunks already written here.
  while (Left > 0) {
    const auto Chunk = std::size_t(std::min<std::int64_t>(Left, sizeof(Buffer)));
    Source.ReadBuffer(Buffer, Chunk);
    WriteBuffer(Buffer, Chunk);
    Left -= std::int64_t(Chunk);
  }
  return Count;
}

std::int64_t TStream::Position() { return Seek(0, TSeekOrigin::soCurrent); }

void TStream::SetPosition(std::int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }

std::int64_t TStream::Size() {
  // The size is found by moving to the end, so the old position is saved first and restored as an
  // absolute one.
  const std::int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Pos, TSeekOrigin::soBeginning);
  return End;
}

void TStream::SetSize(std::int64_t /*NewSize*/) {
  throw EStreamError("This stream cannot change its size");
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream
// ---------------------------------------------------------------------------------------------

namespace {
// No memory stream grows beyond 1 TiB: a larger size or position comes from damaged input, and
// asking the allocator for it would only fail later and louder.
constexpr std::int64_t MaxMemoryStreamSize = std::int64_t(1) << 40;
}  // namespace

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
  // Seek allows a position past the end; without this test the subtraction below would wrap to a
  // huge count. With 10 bytes, position 8 and Count 5, N is 2.
  if (FPos >= FData.size()) return 0;
  const std::size_t N = std::min(Count, FData.size() - FPos);
  std::memcpy(Buffer, FData.data() + FPos, N);
  FPos += N;
  return N;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
  if (Count == 0) return 0;
  // Compared by subtraction because FPos + Count itself could wrap round and pass the limit below.
  if (Count > std::numeric_limits<std::size_t>::max() - FPos) return 0;
  const std::size_t End = FPos + Count;
  if (End > std::size_t(MaxMemoryStreamSize)) return 0;  // WriteBuffer raises EWriteError
  const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
  // Only a write past the end grows the data. Capacity at least doubles, so small appends rarely
  // reallocate: with 512 bytes full, one more reserves 1024.
  if (End > FData.size()) {
    try {
      // Streams are mostly written a few bytes at a time: the first growth takes a few hundred.
      if (End > FData.capacity())
        FData.reserve(std::max({End, FData.capacity() * 2, std::size_t(512)}));
      if (FPos == FData.size()) {  // appending: no zero fill before the copy
        FData.insert(FData.end(), Bytes, Bytes + Count);
        FPos = End;
        return Count;
      }
      // Reached when the write starts inside the data or beyond its end; a gap is filled with
      // zeros. With 4 bytes and position 10, writing 3 gives size 13, bytes 4 to 9 being zero.
      FData.resize(End);
    } catch (const std::bad_alloc&) {
      return 0;  // WriteBuffer turns the short write into EWriteError
    } catch (const std::length_error&) {
      return 0;  // a position near the end of the address space: nothing can be written there
    }
  }
  std::memcpy(FData.data() + FPos, Bytes, Count);
  FPos = End;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t Base = 0;
  switch (Origin) {
    case TSeekOrigin::soBeginning:
      Base = 0;
      break;
    case TSeekOrigin::soCurrent:
      Base = std::int64_t(FPos);
      break;
    case TSeekOrigin::soEnd:
      Base = std::int64_t(FData.size());
      break;
  }
  // Base is never negative, so a negative Offset can be added without overflow, while a positive
  // one is checked against the room left. From the end of 100 bytes, -100 gives 0 and -101 throws.
  // FPos changes only after the check.
  if ((Offset < 0 && Base + Offset < 0) || (Offset > 0 && Offset > INT64_MAX - Base)) {
    throw EStreamError("Invalid stream position " + std::to_string(Offset));
  }
  FPos = std::size_t(Base + Offset);
  return std::int64_t(FPos);
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0 || NewSize > MaxMemoryStreamSize)
    throw EStreamError("Invalid stream size " + std::to_string(NewSize));
  try {
    FData.resize(std::size_t(NewSize));
  } catch (const std::exception&) {
    throw EStreamError("Out of memory for a stream of " + std::to_string(NewSize) + " bytes");
  }
  // Shrinking pulls the position back to the new end; otherwise the next write would leave a gap
  // of zeros.
  if (FPos > FData.size()) FPos = FData.size();
}

void TMemoryStream::Clear() {
  FData.clear();
  // clear() alone keeps the capacity; this asks the vector to give the memory back.
  FData.shrink_to_fit();
  FPos = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  Source.SetPosition(0);
  const std::int64_t N = Source.Size();
  // Read into a separate vector, so that a failed read leaves the present contents in place.
  std::vector<std::uint8_t> Data(static_cast<std::size_t>(N));
  Source.ReadBuffer(Data.data(), Data.size());
  FData = std::move(Data);
  FPos = 0;
}

// Writes all the data whatever FPos is, at the current position of Dest, and leaves FPos alone.
void TMemoryStream::SaveToStream(TStream& Dest) { Dest.WriteBuffer(FData.data(), FData.size()); }

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, TFileMode::fmOpenRead);
  LoadFromStream(F);
}

void TMemoryStream::SaveToFile(const String& FileName) {
  // Opening with fmCreate empties an existing file before the first byte is written.
  TFileStream F(FileName, TFileMode::fmCreate);
  SaveToStream(F);
}

// ---------------------------------------------------------------------------------------------
// TFileStream
// ---------------------------------------------------------------------------------------------

TFileStream::TFileStream(const String& FileName, TFileMode Mode) : FFileName(FileName) {
  int Flags = O_CLOEXEC;
  switch (Mode) {
    case TFileMode::fmOpenRead:
      Flags |= O_RDONLY;
      break;
    case TFileMode::fmOpenWrite:
      Flags |= O_WRONLY;
      break;
    case TFileMode::fmOpenReadWrite:
      Flags |= O_RDWR;
      break;
    case TFileMode::fmCreate:
      Flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  // A signal can interrupt open, which is then simply tried again. The mode 0666, reduced by the
  // umask, matters only when fmCreate makes a new file.
  do {
    FHandle = ::open(FileName.c_str(), Flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    const char* What =
        Mode == TFileMode::fmCreate ? "Cannot create file \"" : "Cannot open file \"";
    throw EFOpenError(What + FileName + "\". " + std::strerror(errno));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
  auto* P = static_cast<std::uint8_t*>(Buffer);
  std::size_t Done = 0;
  // One read may deliver less than asked, as from a pipe, so it is repeated until Count is
  // reached, the file ends or an error occurs. The caller sees the last two alike, as a short
  // count.
  while (Done < Count) {
    const ssize_t N = ::read(FHandle, P + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += std::size_t(N);
  }
  return Done;
}

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
  const auto* P = static_cast<const std::uint8_t*>(Buffer);
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, P + Done, Count - Done);
    if (N < 0 && errno == EINTR) continue;
    // Stopping on zero too keeps the loop from spinning without progress. If 4096 of 10000 bytes
    // fit before the disk is full, 4096 is returned and WriteBuffer throws.
    if (N <= 0) break;
    Done += std::size_t(N);
  }
  return Done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  int Whence = SEEK_SET;
  if (Origin == TSeekOrigin::soCurrent) Whence = SEEK_CUR;
  if (Origin == TSeekOrigin::soEnd) Whence = SEEK_END;
  // lseek accepts a position past the end, and a later write there leaves a gap that reads as
  // zeros, as in the memory stream; a negative result position fails and throws.
  const off_t R = ::lseek(FHandle, off_t(Offset), Whence);
  if (R < 0) {
    throw EStreamError("Cannot seek in \"" + FFileName + "\": " + std::strerror(errno));
  }
  return std::int64_t(R);
}

}  // namespace platform
