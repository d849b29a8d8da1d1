// Symmetric indefinite systems in extended reals: the diagonal-pivoting
// factorization with its condition estimate, the solve from the factors and
// the inverse. Matrices are column-major with leading dimension lda and only
// their upper triangle is used; indices in the comments are one-based.
#ifndef GP_SYMMETRIC_SOLVE_H
#define GP_SYMMETRIC_SOLVE_H

namespace gp::linalg {

// Level-1 kernels; each adds first to last.
long double Asum(int n, const long double* x, int incx);
void Axpy(int n, long double a, const long double* x, int incx, long double* y, int incy);
long double Dot(int n, const long double* x, int incx, const long double* y, int incy);
void Scal(int n, long double a, long double* x, int incx);
void Swap(int n, long double* x, int incx, long double* y, int incy);
void Copy(int n, const long double* x, int incx, long double* y, int incy);
// One-based index of the largest absolute value; 0 for n < 1.
int Iamax(int n, const long double* x, int incx);

// Factors a in place. kpvt gets the pivots (2 x 2 blocks as negative entries);
// the result is 0, or the one-based index of a zero pivot block.
int Sifa(long double* a, int lda, int n, short* kpvt);
// Factors a as Sifa does and estimates its reciprocal condition in the
// 1-norm; z is a work vector of n entries. *info gets Sifa's result.
long double Sico(long double* a, int lda, int n, short* kpvt, long double* z, int* info);
// Solves a x = b from the factors; b becomes x.
void Sisl(const long double* a, int lda, int n, const short* kpvt, long double* b);
// Replaces the factors by the inverse (upper triangle); work has n entries.
void SidiInverse(long double* a, int lda, int n, const short* kpvt, long double* work);

}  // namespace gp::linalg

#endif  // GP_SYMMETRIC_SOLVE_H
