#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Classes.h"

namespace platform {
namespace {

TEST(Streams, ShortReadRaisesReadErrorAndCountsWhatArrived) {
  TMemoryStream M;
  const std::uint32_t V = 0x01020304;
  M.WriteValue(V);
  M.WriteValue(std::uint16_t(7));
  M.SetPosition(0);
  std::uint32_t Back = 0;
  M.ReadValue(Back);
  EXPECT_EQ(Back, V);
  std::uint32_t TooBig = 0;
  try {
    M.ReadValue(TooBig);  // only 2 bytes left
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    EXPECT_NE(E.Message().find("Stream read error"), std::string::npos) << E.Message();
  }
  // A read past the end moves nothing.
  char C;
  M.SetPosition(100);
  EXPECT_EQ(M.Read(&C, 1), 0u);
  EXPECT_THROW(M.ReadBuffer(&C, 1), EReadError);
  EXPECT_THROW(M.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
  EXPECT_THROW(M.SetSize(-5), EStreamError);
  // Positions and sizes no memory can hold are the layer's errors, not the library's.
  EXPECT_THROW(M.SetSize(INT64_MAX), EStreamError);
  M.Seek(INT64_MAX - 1, TSeekOrigin::soBeginning);
  EXPECT_THROW(M.WriteBuffer("xy", 2), EWriteError);
}

TEST(Streams, MemoryStreamWritesPastTheEndAndCopies) {
  TMemoryStream M;
  M.SetPosition(4);
  M.WriteBuffer("ab", 2);  // the gap is zero-filled
  EXPECT_EQ(M.Size(), 6);
  EXPECT_EQ(M.Memory()[0], 0);
  EXPECT_EQ(M.Memory()[5], 'b');
  TMemoryStream Copy;
  EXPECT_EQ(Copy.CopyFrom(M, 0), 6);  // 0: all of it from the start
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Copy.Memory()) + 4, 2), "ab");
  M.SetPosition(5);
  EXPECT_THROW(Copy.CopyFrom(M, 3), EReadError);
}

TEST(Streams, FileStreamRoundTripAndClearOpenErrors) {
  char Name[] = "/tmp/zv_stream_XXXXXX";
  const int Fd = mkstemp(Name);
  ASSERT_GE(Fd, 0);
  close(Fd);
  {
    TFileStream F(Name, TFileMode::fmCreate);
    F.WriteBuffer("hello", 5);
    EXPECT_EQ(F.Size(), 5);
  }
  {
    TFileStream F(Name, TFileMode::fmOpenRead);
    char Buf[6] = {};
    F.ReadBuffer(Buf, 5);
    EXPECT_STREQ(Buf, "hello");
    EXPECT_THROW(F.ReadBuffer(Buf, 1), EReadError);
    // Writing to a file opened for reading fails as a write error, not silently.
    EXPECT_THROW(F.WriteBuffer("x", 1), EWriteError);
  }
  std::remove(Name);
  try {
    TFileStream F("/nonexistent/dir/file.bin", TFileMode::fmOpenRead);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& E) {
    EXPECT_NE(E.Message().find("/nonexistent/dir/file.bin"), std::string::npos);
    EXPECT_NE(E.Message().find("No such file"), std::string::npos) << E.Message();
  }
}

}  // namespace
}  // namespace platform
