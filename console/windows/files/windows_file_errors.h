#pragma once
// The Windows file layer's own failures, beside the shared ones of files/file_errors.h; each
// is error 5 (access denied) with words of its own.
constexpr int EntryIsDirectory = 0x10101;
constexpr int ReparsePointRefused = 0x10102;  // a link or junction of another owner
constexpr int FileIsReadOnly = 0x10103;
