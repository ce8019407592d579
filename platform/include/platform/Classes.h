// Object model, component names, string lists and streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Types.h"

namespace platform {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  // Copies Source's state into this object; raises EConvertError when the classes do not fit.
  virtual void Assign(const TPersistent& Source);
};

enum class TOperation { opInsert, opRemove };
enum class TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;

// A named object. Ownership of components is not modelled: owners in this project hold their
// children by value or unique_ptr; Notification tells dependants that a component goes away.
class TComponent : public TPersistent {
 public:
  TComponent() = default;
  ~TComponent() override;

  [[nodiscard]] const String& Name() const { return FName; }
  // An empty name or a valid identifier (letter or '_' first, then letters, digits, '_');
  // anything else raises EComponentError and leaves the name unchanged.
  virtual void SetName(const String& NewName);
  [[nodiscard]] int Tag() const { return FTag; }
  void SetTag(int V) { FTag = V; }
  [[nodiscard]] TComponentState ComponentState() const { return FComponentState; }

  // Dependants registered with FreeNotification hear opRemove when this component is destroyed.
  void FreeNotification(TComponent* Dependant);
  void RemoveFreeNotification(TComponent* Dependant);
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  [[nodiscard]] static bool IsValidIdent(const String& Ident);

 protected:
  TComponentState FComponentState;

 private:
  String FName;
  int FTag = 0;
  std::vector<TComponent*> FFreeNotifies;
};

// ---------------------------------------------------------------------------------------------
// String lists
// ---------------------------------------------------------------------------------------------

class TStrings : public TPersistent {
 public:
  [[nodiscard]] virtual int Count() const = 0;
  // Raises EListError when Index is out of range.
  [[nodiscard]] virtual const String& Get(int Index) const = 0;
  virtual void Put(int Index, const String& S) = 0;
  virtual void Insert(int Index, const String& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  const String& operator[](int Index) const { return Get(Index); }
  int Add(const String& S);
  void AddStrings(const TStrings& Source);
  [[nodiscard]] int IndexOf(const String& S) const;
  // Lines joined with "\n" after each line (the last line too).
  [[nodiscard]] String Text() const;
  // Splits on "\r\n", "\n" or "\r"; a trailing line break adds no empty line.
  void SetText(const String& Value);
  void BeginUpdate();
  void EndUpdate();
  void Assign(const TPersistent& Source) override;
  [[nodiscard]] std::vector<String> ToVector() const;

  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  [[nodiscard]] int Count() const override { return int(FItems.size()); }
  [[nodiscard]] const String& Get(int Index) const override;
  void Put(int Index, const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;

 private:
  void CheckIndex(int Index, int Limit) const;
  std::vector<String> FItems;
};

// ---------------------------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------------------------

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  // Read and Write move up to Count bytes and return how many moved.
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

  // Exactly Count bytes or EReadError / EWriteError.
  void ReadBuffer(void* Buffer, std::size_t Count);
  void WriteBuffer(const void* Buffer, std::size_t Count);
  template <class T>
  void ReadValue(T& V) {
    ReadBuffer(&V, sizeof(T));
  }
  template <class T>
  void WriteValue(const T& V) {
    WriteBuffer(&V, sizeof(T));
  }
  // Copies Count bytes from Source (all of it from its start when Count is 0); returns the count.
  std::int64_t CopyFrom(TStream& Source, std::int64_t Count);

  [[nodiscard]] std::int64_t Position();
  void SetPosition(std::int64_t Pos);
  [[nodiscard]] virtual std::int64_t Size();
  virtual void SetSize(std::int64_t NewSize);
};

class TMemoryStream : public TStream {
 public:
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  [[nodiscard]] std::int64_t Size() override { return std::int64_t(FData.size()); }
  void SetSize(std::int64_t NewSize) override;
  void Clear();
  [[nodiscard]] const std::uint8_t* Memory() const { return FData.data(); }
  [[nodiscard]] std::uint8_t* Memory() { return FData.data(); }
  void LoadFromStream(TStream& Source);
  void SaveToStream(TStream& Dest);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

 private:
  std::vector<std::uint8_t> FData;
  std::size_t FPos = 0;
};

enum class TFileMode { fmOpenRead, fmOpenWrite, fmOpenReadWrite, fmCreate };

class TFileStream : public TStream {
 public:
  // Raises EFOpenError with the file name and the system's reason when the file cannot be opened.
  TFileStream(const String& FileName, TFileMode Mode);
  ~TFileStream() override;
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

 private:
  int FHandle = -1;
  String FFileName;
};

}  // namespace platform
