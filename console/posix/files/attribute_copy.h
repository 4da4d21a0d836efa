#pragma once
// A copy of a file's extended attributes (access control lists included: the ACL is the
// attribute system.posix_acl_access) onto another file.

// Gives `to` every attribute `from` has, with its value, and takes from `to` those that
// `from` lacks (where it may).  0, or the errno value of the first attribute that could
// not be read or given; a file system without attributes has none to copy.
int CopyAttributes(int from, int to);
